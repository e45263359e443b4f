#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "../app/support/task_outcome.h"
#include "ui/question.h"

namespace tamvio::ui {
namespace {

// What the dialog shows, by the object names of its parts.
std::string partsOf(const QDialog& dialog) {
  std::string parts;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->objectName().isEmpty()) continue;
    parts += label->objectName().toStdString() + "=" + label->text().toStdString() + " ";
  }
  for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
    parts += button->objectName().toStdString() + "=" + button->text().toStdString() + " ";
  }
  return parts;
}

// The parts are found by the names asked for, else by the kit's own; the
// answer is yes only for the yes button, whatever it is named.
TEST(Question, NamesItsPartsAndSaysYesOnlyForYes) {
  struct Case {
    const char* label;
    Question question;
    const char* pressed;
    std::string parts;
    bool answer;
  };
  const Case cases[] = {
      {"the kit's names", {.key = "q", .title = "Remove?", .text = "Gone for good.", .no = "Keep", .yes = "Remove"},
       "q-yes", "q-text=Gone for good. q-no=Keep q-yes=Remove ", true},
      {"a warning with names of its own",
       {.key = "w",
        .title = "Over the limit",
        .text = "Ramesh will owe more.",
        .no = "Keep editing",
        .yes = "Save anyway",
        .warning = "warning",
        .textName = "w-body",
        .noName = "w-keep",
        .yesName = "w-save"},
       "w-keep", "w-body=Ramesh will owe more. w-keep=Keep editing w-save=Save anyway ", false},
      {"a list of lines instead of the text",
       {.key = "l",
        .title = "Check these",
        .text = {},
        .no = "Cancel",
        .yes = "Save anyway",
        .warning = "negative",
        .lines = {"A is short", "B is short"},
        .linesName = "l-line"},
       "l-yes", "l-line-0=\u2022 A is short l-line-1=\u2022 B is short l-no=Cancel l-yes=Save anyway ", true},
  };
  for (const Case& c : cases) {
    QWidget over;
    over.show();
    testing::Outcome<bool> outcome;
    auto asking = testing::keep(ask(&over, c.question), outcome);
    auto* dialog = over.findChild<QDialog*>(QString::fromStdString(c.question.key));
    ASSERT_NE(dialog, nullptr) << c.label;
    EXPECT_EQ(dialog->windowTitle(), c.question.title) << c.label;
    EXPECT_EQ(partsOf(*dialog), c.parts) << c.label;
    QTest::mouseClick(dialog->findChild<QPushButton*>(c.pressed), Qt::LeftButton);
    for (int i = 0; i < 50 && !outcome.done; ++i) QApplication::processEvents();
    ASSERT_TRUE(outcome.done) << c.label;
    EXPECT_EQ(outcome.value, c.answer) << c.label;
  }
}

}  // namespace
}  // namespace tamvio::ui
