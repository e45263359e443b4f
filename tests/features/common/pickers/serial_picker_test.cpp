// The serial picker as a person uses it over a screen of the sample shop on
// a database file: typing and scanning (Enter between numbers), tapping the
// numbers offered, "Done", "Cancel" and Esc.
#include "features/common/pickers/serial_picker.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "../../language_check.h"
#include "picker_rig.h"
#include "data/repositories/item_commands.h"

namespace tamvio::features::pickers {
namespace {

using Numbers = std::vector<std::string>;

// Types, scans and taps in the real serial dialog over a phone with three numbers in stock, and
// checks the count, warnings, chips and refusals after each step. The text in the field decides
// the rest: a tapped chip adds its number to that text, and count, warnings and chips follow from
// it. Tests call open() first, since the helpers read the dialog it stores, and closedWith() waits
// for the result. "Done" gives the numbers in their normal form and typed order, while "Cancel",
// Esc and the loss of the screen give nothing.
class SerialPickerTest : public testing::PickRig<Numbers> {
protected:
  SerialPickerTest() : PickRig("serial-picker") {
    data::repositories::NewItem phone;
    phone.name = "Redmi 12";
    phone.trackStock = true;
    phone.extra["track_serials"] = true;
    phone.openingSerials = {"490154203237518", "SN-002", "SN-003"};
    // Stock is counted in thousandths, so 3000 matches the three serial numbers above.
    phone.openingStockMilli = 3000;
    phoneId = books().items().addItem(phone);
  }

  QDialog* open(SerialPickerSetup setup) { return start(pickSerials(&page, *context, std::move(setup))); }
  QPlainTextEdit* field() { return part<QPlainTextEdit>(dialog, "serial-field"); }
  // Types the numbers as a scanner does: each followed by Enter.
  void scan(const Numbers& numbers) {
    for (const std::string& number : numbers) {
      QTest::keyClicks(field(), QString::fromStdString(number));
      // The Enter after the last number leaves a line break at the end of the field, which the
      // expected texts and the Backspace counts below take into account.
      QTest::keyClick(field(), Qt::Key_Return);
    }
  }
  void press(const char* name) {
    QTest::mouseClick(part<QPushButton>(dialog, name), Qt::LeftButton);
    // Lets queued events and deferred deletes run, so that the next check sees the dialog as it is
    // after the click.
    settle();
  }
  std::string text(const char* name) { return part<QLabel>(dialog, name)->text().toStdString(); }
  Numbers warnings() { return labelTexts(dialog, "serial-warning-", "-text"); }
  Numbers chips() {
    Numbers shown;
    // Reads the visible chips in the order of the child widgets; where the order on screen matters
    // after a change, the layout is read instead.
    for (QPushButton* chip : dialog->findChildren<QPushButton*>()) {
      if (chip->objectName().startsWith("serial-chip-") && chip->isVisibleTo(dialog))
        shown.push_back(chip->text().toStdString());
    }
    return shown;
  }
  bool offersShown() { return part<QWidget>(dialog, "serial-chips")->isVisibleTo(dialog); }
  std::string phoneId;
};

TEST_F(SerialPickerTest, ASaleFollowsTheTypingAndDoneClosesWithTheNumbersDespiteWarnings) {
  open({.itemId = phoneId, .itemName = "Redmi 12", .flow = SerialFlow::out, .pieces = 3});
  EXPECT_EQ(dialog->windowTitle(), "Serial / IMEI numbers: Redmi 12");
  EXPECT_EQ(text("serial-field-label"), "Type or scan, one per line");
  EXPECT_EQ(dialog->focusWidget(), field());
  EXPECT_EQ(text("serial-count"), "0 / 3");
  EXPECT_EQ(text("serial-offer-heading"), "In stock (tap to add)");
  EXPECT_EQ(chips(), (Numbers{"490154203237518", "SN-002", "SN-003"}));

  // The comma splits the text and the space inside "zz 9" is dropped, which gives SN-002 and ZZ9.
  // The first is in stock and loses its chip; the second warns.
  QTest::keyClicks(field(), "sn-002, zz 9");
  EXPECT_EQ(text("serial-count"), "2 / 3");
  EXPECT_EQ(warnings(), Numbers{"ZZ9 is not in stock (sold already, or never came in)"});
  EXPECT_EQ(chips(), (Numbers{"490154203237518", "SN-003"}));
  EXPECT_FALSE(part<QLabel>(dialog, "serial-error")->isVisibleTo(dialog));

  // A tap puts the number on a line of its own and leaves the focus in the field.
  press("serial-chip-SN-003");
  EXPECT_EQ(field()->toPlainText(), "sn-002, zz 9\nSN-003");
  EXPECT_EQ(text("serial-count"), "3 / 3");
  EXPECT_EQ(chips(), Numbers{"490154203237518"});
  EXPECT_EQ(dialog->focusWidget(), field());

  press("serial-done");
  // ZZ9 is among the results although it is not in stock: a warning informs but does not hold back
  // "Done", unlike a refusal.
  EXPECT_EQ(closedWith(), (Numbers{"SN-002", "ZZ9", "SN-003"}));
}

TEST_F(SerialPickerTest, DoneRefusesLongAndRepeatedNumbersUntilTheyAreMended) {
  struct Case {
    const char* label;
    Numbers scanned;
    std::string refusal;
    int mend;  // characters taken back with Backspace
    Numbers result;
  };
  const std::string forty(40, '7');
  // The first Backspace takes back the line break left by the scan. In the first case the second
  // one removes the 8 and leaves 40 characters; in the second case two more remove "X1" and leave
  // "x1".
  const std::vector<Case> cases{
      {"41 characters", {forty + "8"}, "A number has at most 40 characters", 2, {forty}},
      {"x1 and X1", {"x1", "X1"}, "Typed twice: X1", 3, {"X1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    open({.itemId = phoneId, .itemName = "Redmi 12", .flow = SerialFlow::into});
    scan(c.scanned);
    // Shown as soon as it is typed, and again when Done is pressed.
    EXPECT_EQ(text("serial-error"), c.refusal);
    press("serial-done");
    // Stops the test if the dialog has closed, because the lines below go on using it.
    ASSERT_EQ(shown<QDialog>("serial-picker"), dialog);
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(text("serial-error"), c.refusal);
    for (int i = 0; i < c.mend; ++i) QTest::keyClick(field(), Qt::Key_Backspace);
    EXPECT_FALSE(part<QLabel>(dialog, "serial-error")->isVisibleTo(dialog));
    press("serial-done");
    EXPECT_EQ(closedWith(), c.result);
  }
}

TEST_F(SerialPickerTest, APurchaseWarnsOfNumbersInStockAndOffersNone) {
  open({.itemId = phoneId, .itemName = "Redmi 12", .flow = SerialFlow::into});
  // Three kinds at once: SN-002 is in stock already, the long number has a wrong last digit, and
  // NEW-1 is fine and brings no warning.
  scan({"SN-002", "490154203237519", "NEW-1"});
  EXPECT_EQ(warnings(), (Numbers{"SN-002 is already in stock",
                                 "490154203237519 looks like an IMEI but its last digit is wrong"}));
  EXPECT_FALSE(offersShown());
  EXPECT_FALSE(part<QLabel>(dialog, "serial-offer-heading")->isVisibleTo(dialog));
  EXPECT_EQ(text("serial-count"), "3 numbers");
  press("serial-done");
  EXPECT_EQ(closedWith(), (Numbers{"SN-002", "490154203237519", "NEW-1"}));
}

TEST_F(SerialPickerTest, AReturnOffersOnlyTheSoldNumbers) {
  // OLD-7 is not in stock and still gets a chip, since the choices given take the place of the
  // stock.
  open({.itemId = phoneId, .itemName = "Redmi 12", .flow = SerialFlow::into, .choices = Numbers{"SN-002", "OLD-7"}});
  EXPECT_EQ(chips(), (Numbers{"SN-002", "OLD-7"}));
  // In stock, but not sold on this bill.
  scan({"SN-003"});
  EXPECT_EQ(warnings(), Numbers{"SN-003 is not in stock (sold already, or never came in)"});
  press("serial-chip-OLD-7");
  EXPECT_EQ(chips(), Numbers{"SN-002"});
  // The scan had left a line break after SN-003. The tap drops it before adding its own, so there
  // is no blank line between the two.
  EXPECT_EQ(field()->toPlainText(), "SN-003\nOLD-7");
}

TEST_F(SerialPickerTest, OfThousandsInStockTheFirst200AreOfferedInTextOrderLessThoseTyped) {
  data::repositories::NewItem tv;
  tv.name = "LED TV";
  tv.trackStock = true;
  tv.extra["track_serials"] = true;
  // The numbers are padded to three digits, TV-000 to TV-249, so that text order and counting
  // order are the same.
  for (int i = 0; i < 250; ++i) tv.openingSerials.push_back(QString("TV-%1").arg(i, 3, 10, QChar('0')).toStdString());
  tv.openingStockMilli = 250000;
  const std::string tvId = books().items().addItem(tv);
  open({.itemId = tvId, .itemName = "LED TV", .current = {"TV-001"}, .flow = SerialFlow::out});
  EXPECT_EQ(field()->toPlainText(), "TV-001");
  const Numbers offered = chips();
  ASSERT_EQ(offered.size(), 200u);
  EXPECT_EQ(offered[0], "TV-000");
  EXPECT_EQ(offered[1], "TV-002");
  // With TV-001 typed already, each chip after the first is one number ahead of its place, so the
  // 200th is TV-200 and not TV-199.
  EXPECT_EQ(offered[199], "TV-200");
}

TEST_F(SerialPickerTest, CancelAndEscGiveNothing) {
  open({.itemId = phoneId, .itemName = "Redmi 12", .current = {"SN-002"}, .flow = SerialFlow::out});
  scan({"SN-003"});
  press("serial-cancel");
  // Nothing is given back, not even the number the picker was opened with, so the caller can leave
  // its own list as it was.
  EXPECT_EQ(closedWith(), std::nullopt);

  open({.itemId = phoneId, .itemName = "Redmi 12", .current = {"SN-002"}, .flow = SerialFlow::out});
  scan({"SN-003"});
  QTest::keyClick(field(), Qt::Key_Escape);
  EXPECT_EQ(closedWith(), std::nullopt);
}

TEST_F(SerialPickerTest, ANumberSoldElsewhereWhileOpenIsOfferedNoMore) {
  open({.itemId = phoneId, .itemName = "Redmi 12", .flow = SerialFlow::out});
  scan({"SN-003"});
  // Takes one piece, SN-002, out of stock while the dialog is open. SN-003 is typed but still in
  // stock, so its chip is gone and yet there is no warning.
  books().items().adjustStock(phoneId, -1000, "damaged", std::nullopt, std::nullopt, {"SN-002"});
  settle();
  EXPECT_EQ(chips(), Numbers{"490154203237518"});
  EXPECT_EQ(warnings(), Numbers{});
  EXPECT_EQ(field()->toPlainText(), "SN-003\n");
}

// Numbers coming into stock while the picker is open join the chips: the
// field keeps the focus, its text and its cursor, and the chips already
// shown stay the same widgets.
TEST_F(SerialPickerTest, TheFieldAndTheChipsStayAsTheStockChangesUnderneath) {
  open({.itemId = phoneId, .itemName = "Redmi 12", .flow = SerialFlow::out});
  // Left without Enter as a half-typed number, so that a field filled anew from outside would show
  // up as changed text or a moved cursor.
  QTest::keyClicks(field(), "SN-00");
  auto* kept = part<QPushButton>(dialog, "serial-chip-SN-003");
  const int cursor = field()->textCursor().position();
  books().items().adjustStock(phoneId, 1000, "found", std::nullopt, std::nullopt, {"SN-001"});
  settle();
  EXPECT_EQ(part<QPushButton>(dialog, "serial-chip-SN-003"), kept);
  EXPECT_EQ(dialog->focusWidget(), field());
  EXPECT_EQ(field()->toPlainText(), "SN-00");
  EXPECT_EQ(field()->textCursor().position(), cursor);
  std::vector<std::string> laidOut;
  QLayout* flow = part<QWidget>(dialog, "serial-chips")->layout();
  // The prefix "serial-chip-" is 12 characters long. The layout gives the order on screen, where
  // the chip for SN-001, made last, has to stand second.
  for (int i = 0; i < flow->count(); ++i) laidOut.push_back(flow->itemAt(i)->widget()->objectName().mid(12).toStdString());
  EXPECT_EQ(laidOut, (Numbers{"490154203237518", "SN-001", "SN-002", "SN-003"})) << "in the stock's order";
}

TEST_F(SerialPickerTest, ClosingTheScreenEndsThePickWithNothing) {
  // The pick gets a screen of its own, so that the screen can be destroyed while the page of the
  // rig lives on.
  auto screen = std::make_unique<QWidget>(&page);
  screen->show();
  start(pickSerials(screen.get(), *context, {.itemId = phoneId, .itemName = "Redmi 12"}));
  // Destroys the screen beneath the open picker. The stored dialog pointer must not be used from
  // here on.
  screen.reset();
  runUntil([this] { return outcome.done; });
  // Checked directly because closedWith() turns a missing value into "nothing", which would hide a
  // pick that ended without giving any result.
  ASSERT_TRUE(outcome.value.has_value());
  EXPECT_EQ(*outcome.value, std::nullopt);
}

TEST_F(SerialPickerTest, EveryTextIsInTheLanguageShown) {
  for (const std::string language : {"hi", "bn", "gu", "mr"}) {
    SCOPED_TRACE(language);
    texts = l10n::localizationsFor(language);
    open({.itemId = phoneId, .itemName = "Redmi 12", .flow = SerialFlow::out, .pieces = 2});
    // Chosen to bring up many texts at once: the repeated SN-002 is refused, ZZ9 is not in stock,
    // and the last number has a wrong check digit as well.
    scan({"SN-002", "SN-002", "ZZ9", "490154203237519"});
    const auto left = features::testing::englishLeftIn(features::testing::shownTexts(dialog), language);
    EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
    // Makes sure that warnings and the refusal were really on screen; without them the language
    // check above would have passed with less to look at.
    EXPECT_FALSE(labelTexts(dialog, "serial-warning-", "-text").empty());
    EXPECT_TRUE(part<QLabel>(dialog, "serial-error")->isVisibleTo(dialog));
    press("serial-cancel");
    closedWith();
  }
}

}  // namespace
}  // namespace tamvio::features::pickers
