#include "features/settings/admin_widgets.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "features/signin/sign_in_widgets.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"

namespace tamvio::features::settings {

using signin::qtext;

QCoro::Task<bool> confirm(QWidget* page, const char* name, std::string title, std::string sentence, std::string no,
                          std::string yes) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = ui::modalDialog(page, name, qtext(title), &column);
  dialog->setMinimumWidth(360);
  dialog->setMaximumWidth(520);
  column->addWidget(ui::plainLabel(title, {.style = "titleLarge", .wraps = true}));
  auto* text = ui::plainLabel(sentence, {.style = "bodyMedium", .wraps = true});
  text->setObjectName(QString(name) + "-text");
  column->addWidget(text);
  const QString key(name);
  const std::string noKey = (key + "-no").toStdString();
  const std::string yesKey = (key + "-yes").toStdString();
  const auto buttons = ui::addAnswerButtons(dialog, column, qtext(no), noKey.c_str(), qtext(yes), yesKey.c_str());
  buttons.yes->setDefault(true);
  const auto chosen = ui::answerOf(dialog, buttons);
  co_await ui::openUntilClosed(dialog);
  co_return *chosen;
}

QLabel* chipLabel(const QString& text, const QString& objectName) {
  auto* chip = ui::plainLabel(text, {.style = "labelMedium"});
  chip->setObjectName(objectName);
  chip->setProperty("kind", "chip");
  chip->setContentsMargins(8, 2, 8, 2);
  return chip;
}

}  // namespace tamvio::features::settings
