/*
 * Builds a modal dialog from the question's data, opens it and suspends the coroutine until it
 * closes, then returns the answer its buttons gave.
 */
#include "ui/question.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "ui/modal_dialog.h"
#include "ui/plain_label.h"

namespace tamvio::ui {

QCoro::Task<bool> ask(QWidget* over, Question question) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = modalDialog(over, question.key.c_str(), question.title, &column);
  if (question.minWidth > 0) dialog->setMinimumWidth(question.minWidth);
  if (question.maxWidth > 0) dialog->setMaximumWidth(question.maxWidth);
  column->addWidget(plainLabel(question.title, {.style = question.headingStyle.c_str(), .wraps = true}));
  if (question.body != nullptr) {
    question.body->setParent(dialog);
    column->addWidget(question.body);
  } else {
    // LabelLook keeps only a pointer to the name, so the joined string has to outlive the
    // plainLabel() call.
    const std::string textKey = question.key + "-text";
    column->addWidget(plainLabel(question.text, {.style = "bodyMedium", .wraps = true, .name = textKey.c_str()}));
  }
  const std::string noKey = question.noKey.empty() ? question.key + "-no" : question.noKey;
  const std::string yesKey = question.yesKey.empty() ? question.key + "-yes" : question.yesKey;
  const AnswerButtons buttons =
      addAnswerButtons(dialog, column, question.no, noKey.c_str(), question.yes, yesKey.c_str());
  if (question.yesByDefault) buttons.yes->setDefault(true);
  // Hooked up before the dialog opens, as a press can come only while the await below is
  // suspended; the value is read after closing.
  const auto answer = answerOf(dialog, buttons);
  co_await openUntilClosed(dialog);
  co_return *answer;
}

}  // namespace tamvio::ui
