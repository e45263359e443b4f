#include "features/settings/settings_parts.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "features/pickers/picker_parts.h"
#include "l10n/areas/settings.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::settings {

using ui::qtext;

bool holds(const std::vector<std::string>& rights, std::string_view right) {
  return std::find(rights.begin(), rights.end(), right) != rights.end();
}

QVBoxLayout* settingsPage(QWidget* page, const QString& title, QScrollArea** scroll, QVBoxLayout** outer) {
  auto* column = new QVBoxLayout(page);
  auto* heading = ui::plainLabel(title, {.style = "titleLarge", .wraps = true});
  heading->setObjectName("page-title");
  column->addWidget(heading);
  auto* area = new QScrollArea(page);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 0, 0);
  area->setWidget(new ui::Narrow(body));
  column->addWidget(area, 1);
  if (scroll != nullptr) *scroll = area;
  if (outer != nullptr) *outer = column;
  return rows;
}

QHBoxLayout* iconRow(const QString& icon, const QString& title, QLabel** line, QLabel** titleLabel) {
  auto* row = new QHBoxLayout;
  row->addWidget(ui::iconLabel(icon, 24, "muted", nullptr), 0, Qt::AlignTop);
  auto* words = new QVBoxLayout;
  words->setSpacing(0);
  auto* heading = ui::plainLabel(title, {.style = "bodyLarge", .wraps = true});
  words->addWidget(heading);
  auto* under = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true});
  words->addWidget(under);
  row->addLayout(words, 1);
  if (line != nullptr) *line = under;
  if (titleLabel != nullptr) *titleLabel = heading;
  return row;
}

QCoro::Task<bool> askYesNo(QWidget* screen, const l10n::SettingsTexts& texts, const char* name,
                           const QString& title, const QString& text, const QString& yes) {
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(screen, name, title, &column);
  column->addWidget(ui::plainLabel(title, {.style = "titleLarge", .wraps = true}));
  auto* sentence = ui::plainLabel(text, {.style = "bodyMedium", .wraps = true});
  sentence->setObjectName(QString(name) + "-text");
  column->addWidget(sentence);
  const std::string no = std::string(name) + "-no";
  const std::string yesName = std::string(name) + "-yes";
  const auto buttons =
      ui::addAnswerButtons(dialog, column, qtext(texts.filesCancel()), no.c_str(), yes, yesName.c_str());
  const auto answer = ui::answerOf(dialog, buttons);
  co_await ui::openUntilClosed(dialog);
  co_return *answer;
}

}  // namespace tamvio::features::settings
