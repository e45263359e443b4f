/*
 * Builds the frame and the icon rows that pages fill in. Both builders return a layout for the
 * caller to go on with and hand out inner widgets through pointers, which may be null when the
 * caller has no use for them.
 */
#include "features/settings/settings_parts.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "ui/icon_glyph.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::settings {

using ui::qtext;

bool holds(const std::vector<std::string>& rights, std::string_view right) {
  return std::find(rights.begin(), rights.end(), right) != rights.end();
}

// The page must not have a layout yet, since this one installs its own. Callers add their rows to
// the returned column, not to the page.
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

// The line under the title starts empty, to be filled through `line`. The returned row has no
// parent until the caller adds it to a layout.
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

}  // namespace tamvio::features::settings
