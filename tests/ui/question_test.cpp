/*
 * Checks the yes/no dialog that ask() opens over a widget, comparing what it shows and what it
 * answers with tables of Question values. A case starts the coroutine, finds the dialog by the
 * question's key among the parent's children, turns its parts into text, presses a button or
 * closes it, and turns the event loop by hand until the answer arrives. The first test walks the
 * layouts, so it also covers order, looks, default button and focus; the second shows the parent,
 * clicks with the mouse and compares object names and texts.
 */
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>

#include <optional>
#include <string>

#include "../app/support/task_outcome.h"
#include "ui/question.h"

namespace tamvio::ui {
namespace {

// The dialog in the order its layout shows it, one widget a line: labels
// with their name, text, style and tone; buttons with their name, text,
// kind, tone and whether Enter presses them or the keyboard starts on them
// once the dialog shows (Qt makes the first button the default without one).
void describe(QLayout* layout, QDialog* dialog, std::string& out) {
  // Nested layouts are entered where they stand, which keeps the lines in layout order. A layout
  // that belongs to a child widget is not entered, so parts inside such a widget would not be
  // listed.
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->layout() != nullptr) {
      describe(item->layout(), dialog, out);
      continue;
    }
    QWidget* widget = item->widget();
    // Spacers and stretches have neither a layout nor a widget and leave no trace in the text.
    if (widget == nullptr) continue;
    // A property that was never set gives an invalid QVariant and adds nothing, so an expected
    // line without tone= also checks that no tone was set. A property that is set brings its own
    // leading space.
    const auto property = [widget](const char* name) {
      const QVariant value = widget->property(name);
      return value.isValid() ? " " + std::string(name) + "=" + value.toString().toStdString() : std::string();
    };
    const std::string name = widget->objectName().isEmpty() ? "" : "#" + widget->objectName().toStdString() + " ";
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      out += "label " + name + label->text().toStdString() + property("textStyle") + property("tone") + "\n";
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      // focusWidget() gives the child that has the focus or would get it once the window is
      // active, so the check works although the parent widget is not shown here.
      out += "button " + name + button->text().toStdString() + property("kind") + property("tone") +
             (button->isDefault() ? " default" : "") + (dialog->focusWidget() == button ? " focus" : "") + "\n";
    }
  }
}

struct Asked {
  // Set only while askAndPress looks at the dialog; the caller gets null.
  QDialog* dialog = nullptr;
  std::string shown;
  // Empty until the coroutine has finished, which keeps "no answer came" apart from the answer
  // false.
  std::optional<bool> answer;
};

// Carries the result of ask() out of the coroutine into a variable the caller can poll. The
// question is taken by value because the coroutine goes on after the call has returned; the parent
// and the answer are only referred to, so both must live until it ends.
QCoro::Task<void> answerInto(QWidget* over, Question question, std::optional<bool>& answer) {
  auto asking = ask(over, std::move(question));
  answer = co_await std::move(asking);
}

// Asks, describes the dialog, then presses the named button (none: closes
// the dialog) and waits until the answer is in.
Asked askAndPress(const Question& question, const char* pressed) {
  // Declared first and so destroyed last: the dialog is looked up among its children, and the
  // coroutine holds a pointer to it.
  QWidget over;
  Asked asked;
  // A QCoro task runs at once up to its first suspension, so the dialog can be looked up on the
  // next line without turning the event loop.
  QCoro::Task<void> running = answerInto(&over, question, asked.answer);
  asked.dialog = over.findChild<QDialog*>(QString::fromStdString(question.key));
  // Without a dialog the text and the answer stay empty, and the caller's checks fail instead of a
  // null pointer being followed.
  if (asked.dialog == nullptr) return asked;
  describe(asked.dialog->layout(), asked.dialog, asked.shown);
  // Equal limits mean a fixed width. A dialog without one adds no line, so the rows that do not
  // expect a width check its absence too.
  if (asked.dialog->minimumWidth() == asked.dialog->maximumWidth())
    asked.shown += "width " + std::to_string(asked.dialog->minimumWidth()) + "\n";
  if (pressed == nullptr) {
    // Stands for closing the window: no button is pressed, and the answer still has to come.
    asked.dialog->reject();
  } else if (auto* button = asked.dialog->findChild<QPushButton*>(pressed)) {
    button->click();
  }
  // The answer may need several turns of the event loop. The limit of 100 lets a question that is
  // never answered, or a button name that is not found, end as a failed check rather than a hang.
  for (int round = 0; round < 100 && !asked.answer; ++round) {
    // processEvents() alone does not deliver deferred deletes when no event loop is running, so
    // they are sent explicitly before each turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  asked.dialog = nullptr;  // gone with its closing
  return asked;
}

// The whole description is compared as one string, so a missing, extra or reordered part fails as
// well as a wrong text.
TEST(Question, ShowsWhatItsDescriptionSaysAndAnswersTrueOnlyForYes) {
  const struct {
    const char* label;
    Question question;
    // Object name of the button to click, or null to close the dialog.
    const char* pressed;
    std::string shown;
    bool answer;
  } cases[] = {
      {"the plain question: heading, sentence, named answers",
       {.key = "q", .title = "Remove?", .text = "It goes for good.", .no = "Keep", .yes = "Remove"},
       "q-yes",
       "label Remove? textStyle=titleLarge\n"
       "label #q-text It goes for good. textStyle=bodyMedium\n"
       "button #q-no Keep kind=text default\n"
       "button #q-yes Remove\n",
       true},
      {"no says false",
       {.key = "q", .title = "Remove?", .text = "It goes.", .no = "Keep", .yes = "Remove", .yesByDefault = true},
       "q-no",
       "label Remove? textStyle=titleLarge\n"
       "label #q-text It goes. textStyle=bodyMedium\n"
       "button #q-no Keep kind=text\n"
       "button #q-yes Remove default focus\n",
       false},
      {"closing the window says false",
       {.key = "q", .title = "Remove?", .text = "It goes.", .no = "Keep", .yes = "Remove"},
       nullptr,
       "label Remove? textStyle=titleLarge\n"
       "label #q-text It goes. textStyle=bodyMedium\n"
       "button #q-no Keep kind=text default\n"
       "button #q-yes Remove\n",
       false},
      {"its own names, lines in their looks, a destructive yes and the keyboard on no",
       {.key = "del",
        .title = "Delete INV-1?",
        .no = "Keep",
        .yes = "Delete",
        .lines = {{.text = "Stock goes back.", .name = "del-hint"},
                  {.text = "It was filed.", .name = "del-filed", .tone = "error"},
                  {.text = "Unnamed", .style = "bodySmall"}},
        .noName = "keep",
        .yesName = "go",
        .yesTone = "error",
        .noFocused = true},
       "go",
       "label Delete INV-1? textStyle=titleLarge\n"
       "label #del-hint Stock goes back.\n"
       "label #del-filed It was filed. tone=error\n"
       "label Unnamed textStyle=bodySmall\n"
       "button #keep Keep kind=text default focus\n"
       "button #go Delete kind=filled tone=error\n",
       true},
      {"no heading: the title only in the window's bar",
       {.key = "q",
        .title = "Delete",
        .no = "Cancel",
        .yes = "Delete",
        .lines = {{.text = "Delete this?", .name = "q-sentence"}},
        .heading = QuestionHeading::none},
       "q-yes",
       "label #q-sentence Delete this?\n"
       "button #q-no Cancel kind=text default\n"
       "button #q-yes Delete\n",
       true},
      {"a warning sign beside the title",
       {.key = "q",
        .title = "Below cost",
        .no = "Keep editing",
        .yes = "Save anyway",
        .lines = {{.text = "Rice", .name = "q-body"}},
        .heading = QuestionHeading::warning},
       "q-no",
       "label warning tone=negative\n"
       "label Below cost textStyle=titleMedium\n"
       "label #q-body Rice\n"
       "button #q-no Keep editing kind=text default\n"
       "button #q-yes Save anyway\n",
       false},
      {"the pickers' frame: its named heading, a fixed width and Enter on no",
       {.key = "p",
        .title = "Cancel transfer",
        .no = "Cancel",
        .yes = "Cancel transfer",
        .lines = {{.text = "Stock moves back.", .name = "p-ask", .style = "bodyMedium"}},
        .noByDefault = true,
        .frameWidth = 420},
       "p-yes",
       "label #p-title Cancel transfer textStyle=titleLarge\n"
       "label #p-ask Stock moves back. textStyle=bodyMedium\n"
       "button #p-no Cancel kind=text default\n"
       "button #p-yes Cancel transfer\n"
       "width 420\n",
       true},
  };
  // The trace puts the row's label into any failure below, since the rows share the same check
  // lines.
  for (const auto& row : cases) {
    SCOPED_TRACE(row.label);
    const Asked asked = askAndPress(row.question, row.pressed);
    EXPECT_EQ(asked.shown, row.shown);
    // Must hold before the answer is dereferenced; a failure here ends the test and skips the
    // remaining rows.
    ASSERT_TRUE(asked.answer.has_value());
    EXPECT_EQ(*asked.answer, row.answer);
  }
}

// What the dialog shows, by the object names of its parts.
std::string partsOf(const QDialog& dialog) {
  // Labels come first and buttons after them, wherever the layout puts them, and each part ends in
  // a space, the last one too; the expected strings rely on both.
  std::string parts;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    // Headings and the warning sign have no object name in these cases and are left out; the first
    // test covers them.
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
TEST(Question, NamesItsPartsAsAskedAndListsBulletsInsteadOfTheText) {
  struct Case {
    const char* label;
    Question question;
    const char* pressed;
    // The expected result of partsOf(). Bullets are numbered from 0 after their shared name, so
    // bulletsName l-line with two entries gives l-line-0 and l-line-1.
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
        .heading = QuestionHeading::warning,
        .warningTone = "warning",
        .warningTitleWraps = true,
        .textStyle = nullptr,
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
        .heading = QuestionHeading::warning,
        .bullets = {"A is short", "B is short"},
        .bulletsName = "l-line"},
       "l-yes", "l-line-0=\u2022 A is short l-line-1=\u2022 B is short l-no=Cancel l-yes=Save anyway ", true},
  };
  for (const Case& c : cases) {
    QWidget over;
    // The mouse click below goes to a button on the screen, so the parent is shown first, unlike
    // in askAndPress.
    over.show();
    ::tamvio::testing::Outcome<bool> outcome;
    // The outcome is declared before the task that reports into it, and so outlives it.
    auto asking = ::tamvio::testing::keep(ask(&over, c.question), outcome);
    auto* dialog = over.findChild<QDialog*>(QString::fromStdString(c.question.key));
    ASSERT_NE(dialog, nullptr) << c.label;
    // The title goes into the window's bar whatever heading the dialog shows.
    EXPECT_EQ(dialog->windowTitle(), c.question.title) << c.label;
    EXPECT_EQ(partsOf(*dialog), c.parts) << c.label;
    QTest::mouseClick(dialog->findChild<QPushButton*>(c.pressed), Qt::LeftButton);
    // Stops as soon as the answer is in; after 50 turns without one the next check fails.
    for (int i = 0; i < 50 && !outcome.done; ++i) QApplication::processEvents();
    ASSERT_TRUE(outcome.done) << c.label;
    EXPECT_EQ(outcome.value, c.answer) << c.label;
  }
}

}  // namespace
}  // namespace tamvio::ui
