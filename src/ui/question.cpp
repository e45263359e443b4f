#include "ui/question.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"

namespace tamvio::ui {

namespace {

constexpr int kListWidth = 460;

std::string nameOr(const std::string& name, std::string fallback) { return name.empty() ? fallback : name; }

QWidget* listOf(const QStringList& lines, const std::string& name) {
  auto* area = new QScrollArea;
  area->setFixedWidth(kListWidth);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QLabel* line = plainLabel(QString("\u2022 ") + lines[i], {.wraps = true}, holder);
    line->setObjectName(QString::fromStdString(name) + "-" + QString::number(i));
    column->addWidget(line);
  }
  column->addStretch(1);
  area->setWidget(holder);
  return area;
}

}  // namespace

QCoro::Task<bool> ask(QWidget* over, Question question) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = modalDialog(over, question.key.c_str(), question.title, &column);
  if (question.minWidth > 0) dialog->setMinimumWidth(question.minWidth);
  if (question.maxWidth > 0) dialog->setMaximumWidth(question.maxWidth);
  const bool warning = !question.warning.empty();
  if (warning) {
    auto* head = new QHBoxLayout;
    head->addWidget(iconLabel("warning", 28, QString::fromStdString(question.warning), dialog));
    head->addWidget(plainLabel(question.title, {.style = "titleMedium", .wraps = true}, dialog), 1);
    column->addLayout(head);
  } else {
    column->addWidget(plainLabel(question.title, {.style = "titleLarge", .wraps = true}));
  }
  if (!question.lines.isEmpty()) {
    QWidget* list = listOf(question.lines, question.linesName);
    list->setParent(dialog);
    column->addWidget(list);
  } else {
    const std::string textName = nameOr(question.textName, question.key + "-text");
    column->addWidget(plainLabel(question.text, {.style = warning ? nullptr : "bodyMedium",
                                                 .wraps = true,
                                                 .name = textName.c_str()}));
  }
  const std::string noName = nameOr(question.noName, question.key + "-no");
  const std::string yesName = nameOr(question.yesName, question.key + "-yes");
  const AnswerButtons buttons =
      addAnswerButtons(dialog, column, question.no, noName.c_str(), question.yes, yesName.c_str());
  if (question.yesByDefault) buttons.yes->setDefault(true);
  const auto answer = answerOf(dialog, buttons);
  co_await openUntilClosed(dialog);
  co_return *answer;
}

}  // namespace tamvio::ui
