#include "ui/question.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include "ui/dialog_frame.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::ui {

namespace {

constexpr int kBulletsWidth = 460;

void addHeading(QDialog* dialog, QVBoxLayout* column, const Question& question) {
  switch (question.heading) {
    case QuestionHeading::title:
      column->addWidget(plainLabel(question.title, {.style = question.headingStyle, .wraps = true}));
      return;
    case QuestionHeading::warning: {
      auto* head = new QHBoxLayout;
      head->addWidget(iconLabel("warning", 28, qtext(question.warningTone), dialog));
      head->addWidget(
          plainLabel(question.title, {.style = "titleMedium", .wraps = question.warningTitleWraps}, dialog), 1);
      column->addLayout(head);
      return;
    }
    case QuestionHeading::none: return;
  }
}

QWidget* bulletsOf(const Question& question, QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setFixedWidth(kBulletsWidth);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  for (qsizetype i = 0; i < question.bullets.size(); ++i) {
    QLabel* line = plainLabel(QString("\u2022 ") + question.bullets[i], {.wraps = true}, holder);
    line->setObjectName(qtext(question.bulletsName) + "-" + QString::number(i));
    column->addWidget(line);
  }
  column->addStretch(1);
  area->setWidget(holder);
  return area;
}

void addLines(QDialog* dialog, QVBoxLayout* column, const Question& question) {
  if (question.body != nullptr) {
    question.body->setParent(dialog);
    column->addWidget(question.body);
  } else if (!question.bullets.isEmpty()) {
    column->addWidget(bulletsOf(question, dialog));
  } else if (!question.text.isEmpty()) {
    const std::string name = question.textName.empty() ? question.key + "-text" : question.textName;
    column->addWidget(plainLabel(question.text, {.style = question.textStyle, .wraps = true, .name = name.c_str()}));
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
  addLines(dialog, column, question);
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
    addLines(dialog, column, question);
    buttons = addAnswerButtons(dialog, column, question.no, noName.c_str(), question.yes, yesName.c_str(),
                               question.yesTone);
  }
  if (question.yesByDefault) buttons.yes->setDefault(true);
  if (question.noByDefault) buttons.no->setDefault(true);
  if (question.noFocused) buttons.no->setFocus();
  const auto answer = answerOf(dialog, buttons);
  auto opening = openUntilClosed(dialog);
  co_await std::move(opening);
  co_return *answer;
}

}  // namespace tamvio::ui
