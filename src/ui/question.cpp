#include "ui/question.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "ui/dialog_frame.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::ui {

namespace {

void addHeading(QDialog* dialog, QVBoxLayout* column, const Question& question) {
  switch (question.heading) {
    case QuestionHeading::title:
      column->addWidget(plainLabel(question.title, {.style = "titleLarge", .wraps = true}));
      return;
    case QuestionHeading::warning: {
      auto* head = new QHBoxLayout;
      head->addWidget(iconLabel("warning", 28, "negative", dialog));
      head->addWidget(plainLabel(question.title, {.style = "titleMedium"}, dialog), 1);
      column->addLayout(head);
      return;
    }
    case QuestionHeading::none: return;
  }
}

void addLines(QVBoxLayout* column, const Question& question) {
  if (!question.text.isEmpty()) {
    const std::string name = question.key + "-text";
    column->addWidget(plainLabel(question.text, {.style = "bodyMedium", .wraps = true, .name = name.c_str()}));
  }
  for (const QuestionLine& line : question.lines) {
    column->addWidget(plainLabel(line.text, {.style = line.style,
                                             .tone = line.tone,
                                             .wraps = true,
                                             .name = line.name.empty() ? nullptr : line.name.c_str()}));
  }
}

// The pickers' frame: its own heading, and buttons that Enter leaves alone.
AnswerButtons pickerQuestion(QDialog* dialog, const Question& question, const QString& noName,
                             const QString& yesName) {
  QBoxLayout* row = nullptr;
  QVBoxLayout* column = pickerFrame(dialog, question.key.c_str(), question.title, question.frameWidth, &row);
  addLines(column, question);
  const AnswerButtons buttons{pickerButton(question.no, "text", noName, dialog),
                              pickerButton(question.yes, nullptr, yesName, dialog)};
  row->addWidget(buttons.no);
  row->addWidget(buttons.yes);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  return buttons;
}

}  // namespace

QCoro::Task<bool> ask(QWidget* over, Question question) {
  const std::string noName = question.noName.empty() ? question.key + "-no" : question.noName;
  const std::string yesName = question.yesName.empty() ? question.key + "-yes" : question.yesName;
  QDialog* dialog = nullptr;
  AnswerButtons buttons{};
  if (question.frameWidth > 0) {
    dialog = new QDialog(over);
    buttons = pickerQuestion(dialog, question, qtext(noName), qtext(yesName));
  } else {
    QVBoxLayout* column = nullptr;
    dialog = modalDialog(over, question.key.c_str(), question.title, &column);
    if (question.minWidth > 0) dialog->setMinimumWidth(question.minWidth);
    if (question.maxWidth > 0) dialog->setMaximumWidth(question.maxWidth);
    addHeading(dialog, column, question);
    addLines(column, question);
    buttons = addAnswerButtons(dialog, column, question.no, noName.c_str(), question.yes, yesName.c_str(),
                               question.yesTone);
  }
  if (question.yesByDefault) buttons.yes->setDefault(true);
  if (question.noByDefault) buttons.no->setDefault(true);
  if (question.noFocused) buttons.no->setFocus();
  const auto answer = answerOf(dialog, buttons);
  co_await openUntilClosed(dialog);
  co_return *answer;
}

}  // namespace tamvio::ui
