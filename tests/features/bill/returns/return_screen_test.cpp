// The return screen as a person uses it: opened by its route in the whole
// application over a database file, driven by clicks on the named controls.
#include "features/bill/returns/return_screen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDialog>
#include <QTest>

#include "../../language_check.h"
#include "../../root_rig.h"
#include "core/money.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/queries.h"

namespace tamvio::features::testing {
namespace {

using data::repositories::BillLine;
using data::repositories::BillRequest;

// Bills are written straight through the repositories, then the screen is opened on them and
// worked by object name. The helpers that open the screen or click settle the event loop before
// they return, so a label read afterwards shows the redrawn screen and not the one before the
// click.
class ReturnScreenTest : public RootRig {
protected:
  ReturnScreenTest() : RootRig(Books::onFile) {}

  data::repositories::BillingRepository& books() { return *graph->repository(); }

  // Builds a line with a typed name and no item id. Quantities are thousandths of the unit, money
  // is in paise and the tax rate is in hundredths of a percent: typed("Basmati rice", 3000, 12345,
  // 100, 500) is 3 kg at 123.45 rupees a kg, one rupee off, taxed at 5 %.
  static BillLine typed(std::string name, std::int64_t qtyMilli, std::int64_t pricePaise, std::int64_t discountPaise = 0,
                        std::int64_t taxRateBp = 0) {
    BillLine line;
    line.name = std::move(name);
    line.unit = "kg";
    line.qtyMilli = qtyMilli;
    line.unitPricePaise = pricePaise;
    line.discountPaise = discountPaise;
    line.taxRateBp = taxRateBp;
    return line;
  }

  // Returns the id of the saved bill. Without a party id it is a walk-in bill, which changes what
  // the return screen offers; without a date the request leaves the date unset.
  std::string bill(std::vector<BillLine> lines, std::optional<std::string> partyId, std::string type = "sale",
                   std::optional<std::string> date = std::nullopt) {
    BillRequest request;
    request.type = std::move(type);
    request.partyId = std::move(partyId);
    request.date = std::move(date);
    if (request.type == "purchase") request.supplierBillNumber = "SB-7";
    return books().documents().createBill(lines, request);
  }

  std::string customer() { return books().parties().addParty("Meena Stores", std::nullopt, {}); }

  // Starts at a bill route and pushes the return route over it, so there is an entry below the
  // screen to go back to. The window is made active because QApplication::focusWidget() finds
  // nothing while no window of the application is active, and the keyboard test depends on it.
  void open(const std::string& billId) {
    show(1200, "/bill/x");
    root->router().push("/return/" + billId);
    QApplication::setActiveWindow(root.get());
    letItSettle();
  }

  // Looks the button up anew on each call, since a redraw may have replaced the widget of an
  // earlier lookup. A missing or disabled button fails with its name instead of the click silently
  // doing nothing. The assertions leave this helper only, so the calling test runs on after such a
  // failure.
  void click(const char* name) {
    auto* button = find<QAbstractButton>(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    letItSettle();
  }
  // A missing label gives "(none)", which keeps it apart from a label with empty text and lets the
  // comparison fail with a readable value.
  std::string label(const char* name) {
    auto* shown = find<QLabel>(name);
    return shown != nullptr ? shown->text().toStdString() : "(none)";
  }
  // False for a missing button as well as for a disabled one.
  bool enabled(const char* name) {
    auto* button = find<QAbstractButton>(name);
    return button != nullptr && button->isEnabled();
  }
  // After a save this is "/bill/" and the id of the note. The prefix has six characters, hence the
  // substr(6) in the tests.
  std::string where() const { return root->router().location().path; }
  // The result of billNow is used unchecked, so the id must be that of a saved document; the tests
  // assert the path first.
  std::int64_t savedTotal(const std::string& noteId) {
    return graph->queries().documents().billNow(noteId)->summary.invoice.totalPaise;
  }
};

TEST_F(ReturnScreenTest, TheButtonsStepThroughWhatCanComeBackAndTheTotalShownIsTheTotalSaved) {
  // 3 kg with 100 paise off at 5 %: 2.5 kg carry a share of the discount and of the tax.
  const std::string id = bill({typed("Basmati rice", 3000, 12345, 100, 500), typed("Sugar", 1000, 4000)}, customer());
  // Half a kilo came back already: 2.5 kg are left.
  books().documents().createReturn(id, {{graph->queries().documents().billNow(id)->lines.at(0).id, 500}}, "",
                                   std::nullopt, std::nullopt);
  // The earlier return has to be saved before this, because the screen must open with 2.5 kg left
  // and not 3.
  open(id);
  EXPECT_EQ(label("return-title"), "Customer return · " + graph->queries().documents().billNow(id)->summary.billNumber);
  EXPECT_EQ(label("return-party-name"), "Meena Stores");
  EXPECT_EQ(label("return-left-0"), "2.5 kg can come back");
  // Nothing is chosen when the screen opens, so the total is zero and both saving and stepping
  // down are off.
  EXPECT_EQ(label("return-total"), core::Money(0).format());
  EXPECT_FALSE(enabled("save-return"));
  EXPECT_FALSE(enabled("return-less-0"));

  // The quantity shown after each of three presses.
  const auto pressing = [this](const char* button) {
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
      click(button);
      shown.push_back(label("return-qty-0"));
    }
    return shown;
  };
  // The third press would reach 3 but stops at the 2.5 that are left, and the button then goes
  // off.
  EXPECT_EQ(pressing("return-more-0"), (std::vector<std::string>{"1", "2", "2.5"}));
  EXPECT_FALSE(enabled("return-more-0"));
  // Going down from 2.5 the first press lands on 2, not 1.5: a step goes to the next whole number
  // and ends at 0.
  EXPECT_EQ(pressing("return-less-0"), (std::vector<std::string>{"2", "1", "0"}));
  EXPECT_FALSE(enabled("return-less-0"));
  // The presses ended at 0, so this one click takes all that is left. The 2.5 kg chosen here are
  // what is saved below.
  click("return-all-0");
  EXPECT_EQ(label("return-qty-0"), "2.5");
  // A party's return takes it off the balance unless money is given back.
  EXPECT_NE(find("return-refund-now"), nullptr);
  // The payment mode appears once money is to be given back now, which has not been chosen here.
  EXPECT_EQ(find("return-refund-mode"), nullptr);

  // Read before the save, because saving replaces this screen. It is compared with the saved total
  // further down, so no amount is written out here: what matters is that screen and books round
  // the shares of discount and tax alike.
  const std::string shown = label("return-total");
  auto* reason = find<QLineEdit>("return-reason");
  ASSERT_NE(reason, nullptr);
  // Typed with blanks on both sides; the note must hold "torn bag" without them.
  QTest::keyClicks(reason, "  torn bag ");
  // Taken before the save, to tell a replaced route from a pushed one: a push would make the stack
  // one deeper.
  const std::size_t depth = root->router().stack().size();
  click("save-return");
  // Fatal on a mismatch, since the id cut from any other path would belong to no note.
  ASSERT_TRUE(where().starts_with("/bill/")) << where();
  EXPECT_EQ(root->router().stack().size(), depth);  // the note's view took this screen's place
  const std::string note = where().substr(6);
  const auto saved = graph->queries().documents().billNow(note);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->summary.invoice.type, "credit_note");
  EXPECT_EQ(saved->summary.invoice.notes, "torn bag");
  EXPECT_EQ(shown, core::Money(savedTotal(note)).format());
  // No payment is tied to the note: the return changes the party's balance and no money moves.
  EXPECT_EQ(saved->paymentModes, std::vector<std::string>{});
}

TEST_F(ReturnScreenTest, TheKeyboardKeepsItsPlaceWhileTheScreenRedraws) {
  const std::string id = bill({typed("Soap", 3000, 3500)}, std::nullopt);
  open(id);
  auto* more = find<QAbstractButton>("return-more-0");
  ASSERT_NE(more, nullptr);
  more->setFocus();
  // The key goes to whatever has the focus, not to the button found above. If the redraw after the
  // first press dropped or moved the focus, the second press would miss the button and the
  // quantity would stay at 1.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  letItSettle();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  letItSettle();
  EXPECT_EQ(label("return-qty-0"), "2");
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  // Compared by object name and not by pointer, because the redraw may have put a new button in
  // the old one's place.
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "return-more-0");
  // The reason typed is saved trimmed.
  auto* reason = find<QLineEdit>("return-reason");
  reason->setFocus();
  QTest::keyClicks(reason, "wet ");
  click("save-return");
  ASSERT_TRUE(where().starts_with("/bill/")) << where();
  EXPECT_EQ(graph->queries().documents().billNow(where().substr(6))->summary.invoice.notes, "wet");
}

TEST_F(ReturnScreenTest, AWalkInBillAlwaysRefundsInTheChosenMode) {
  const std::string id = bill({typed("Soap", 2000, 3500)}, std::nullopt);
  open(id);
  EXPECT_EQ(label("return-party-name"), "Walk-in customer");
  // Without a party there is no balance to take the return off, so the choice between balance and
  // refund is absent and the payment mode is there from the start.
  EXPECT_EQ(find("return-refund-now"), nullptr);
  ASSERT_NE(find("return-refund-mode"), nullptr);
  click("return-more-0");
  // The mode is chosen after the quantity; the note must carry one payment, in this mode.
  click("segment-upi");
  click("save-return");
  ASSERT_TRUE(where().starts_with("/bill/")) << where();
  EXPECT_EQ(graph->queries().documents().billNow(where().substr(6))->paymentModes, std::vector<std::string>{"upi"});
}

TEST_F(ReturnScreenTest, APartyRefundedNowIsPaidInTheChosenMode) {
  const std::string id = bill({typed("Soap", 2000, 3500)}, customer());
  open(id);
  // Choosing to refund now is what brings up the payment modes, so it has to come before the mode
  // is clicked.
  click("segment-now");
  ASSERT_NE(find("return-refund-mode"), nullptr);
  click("segment-bank");
  // Set after the mode on purpose: the bank choice has to last through the redraw that a new
  // quantity causes.
  click("return-all-0");
  click("save-return");
  ASSERT_TRUE(where().starts_with("/bill/")) << where();
  EXPECT_EQ(graph->queries().documents().billNow(where().substr(6))->paymentModes, std::vector<std::string>{"bank"});
}

// With only the plain cash account there is nothing to choose; with two
// named bank accounts a bank refund offers them after the plain one, the
// choice outlives the screen's redraws, and the refund is paid from it.
TEST_F(ReturnScreenTest, ARefundToANamedBankAccountIsSavedWithIt) {
  const std::string id = bill({typed("Soap", 2000, 3500)}, customer());
  // The first argument holds the last digits shown after the name, so this account reads "Current
  // account ••4321", while the one without digits reads just "Savings". The id of the second is
  // kept to find it again on the payment.
  books().money().addMoneyAccount(std::string("4321"), "bank", "Current account", 0);
  const std::string savings = books().money().addMoneyAccount(std::nullopt, "bank", "Savings", 0);
  open(id);
  click("segment-now");
  // The picker may be there but hidden, so both presence and visibility count.
  const auto shownPicker = [&] {
    auto* picker = find("account-picker");
    return picker != nullptr && picker->isVisible();
  };
  EXPECT_FALSE(shownPicker()) << "cash has the plain account only";

  click("segment-bank");
  ASSERT_TRUE(shownPicker());
  EXPECT_EQ(label("account-picker-label"), "Account");
  auto* box = find<QComboBox>("account-picker-box");
  ASSERT_NE(box, nullptr);
  std::vector<std::string> entries;
  for (int at = 0; at < box->count(); ++at) entries.push_back(box->itemText(at).toStdString());
  // The plain account leads the list and the named ones follow in the order they were added.
  EXPECT_EQ(entries, (std::vector<std::string>{"Bank / UPI", "Current account ••4321", "Savings"}));
  EXPECT_EQ(box->currentIndex(), 0) << "no account chosen is the plain one";
  box->setFocus();
  // End moves to the last entry, "Savings". The choice is made by keyboard because that works
  // without opening the list.
  QTest::keyClick(box, Qt::Key_End);
  letItSettle();

  click("return-all-0");
  // Looked up again, since the quantity click may have built a new box and left the old pointer
  // dangling.
  box = find<QComboBox>("account-picker-box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->currentText().toStdString(), "Savings") << "kept across the redraw";
  click("save-return");
  ASSERT_TRUE(where().starts_with("/bill/")) << where();
  // Asks the tables directly, because paymentModes gives the mode but not the account. The payment
  // is reached through its allocation to the note.
  data::sql::Statement refund(graph->database()->connection(),
                              "SELECT p.mode, p.account_id FROM payments p JOIN payment_allocations a "
                              "ON a.payment_id = p.id WHERE a.invoice_id = ?");
  refund.bind(1, where().substr(6));
  // Parameters count from 1 and columns from 0. One row must come and then no second one: the
  // refund is a single payment.
  ASSERT_TRUE(refund.step());
  EXPECT_EQ(refund.text(0), "bank");
  EXPECT_EQ(refund.text(1), savings);
  EXPECT_FALSE(refund.step());
}

// A UPI refund paid from the shop's chosen UPI account lowers that account
// by the note's total; the other accounts keep their money.
TEST_F(ReturnScreenTest, AUpiRefundFromAChosenAccountLowersThatAccountOnly) {
  const std::string id = bill({typed("Soap", 2000, 3500)}, std::nullopt);
  // The last argument is the opening balance in paise: 10,000 rupees here and 5,000 in the savings
  // account.
  const std::string shopUpi = books().money().addMoneyAccount(std::string("0042"), "bank", "Shop UPI", 1000000);
  const std::string savings = books().money().addMoneyAccount(std::nullopt, "bank", "Savings", 500000);
  // The plain bank and cash balances are read before the refund, so the checks at the end show
  // that neither moved.
  const std::int64_t plainBank = books().money().moneyBalance("bank", std::nullopt);
  const std::int64_t cash = books().money().moneyBalance("cash", std::nullopt);
  open(id);
  click("segment-upi");
  auto* box = find<QComboBox>("account-picker-box");
  ASSERT_NE(box, nullptr) << "two named bank accounts: the refund asks which";
  box->setFocus();
  // Steps down until the wanted account shows. The count bounds the loop, so a label that never
  // turns up ends in the assertion below instead of an endless loop.
  for (int step = 0; step < box->count() && box->currentText() != "Shop UPI ••0042"; ++step) {
    QTest::keyClick(box, Qt::Key_Down);
  }
  letItSettle();
  ASSERT_EQ(box->currentText().toStdString(), "Shop UPI ••0042");
  click("return-all-0");
  click("save-return");
  ASSERT_TRUE(where().starts_with("/bill/")) << where();
  const std::int64_t refunded = savedTotal(where().substr(6));
  // A refund of zero would let the balance checks below pass without any money having moved.
  ASSERT_GT(refunded, 0);
  // The chosen account falls by exactly the note's total, measured from its opening balance.
  EXPECT_EQ(books().money().moneyBalance("bank", shopUpi), 1000000 - refunded);
  EXPECT_EQ(books().money().moneyBalance("bank", savings), 500000);
  EXPECT_EQ(books().money().moneyBalance("bank", std::nullopt), plainBank);
  EXPECT_EQ(books().money().moneyBalance("cash", std::nullopt), cash);
}

TEST_F(ReturnScreenTest, ABillThatCameBackWholeOffersNothingToSave) {
  const std::string id = bill({typed("Soap", 2000, 3500), typed("Oil", 1000, 15000)}, customer());
  // The line ids are needed to name what comes back; 2000 and 1000 are the full quantities of the
  // two lines.
  const auto lines = graph->queries().documents().billNow(id)->lines;
  books().documents().createReturn(id, {{lines.at(0).id, 2000}, {lines.at(1).id, 1000}}, "", std::nullopt,
                                   std::nullopt);
  open(id);
  EXPECT_NE(find("return-nothing"), nullptr);
  // Both lines stay listed and say so themselves, in the negative tone, in place of the quantity
  // left.
  for (const char* name : {"return-left-0", "return-left-1"}) {
    EXPECT_EQ(label(name), "Everything on this bill has already come back.");
    EXPECT_EQ(find<QLabel>(name)->property("tone").toString(), "negative");
  }
  // A line with nothing left has neither stepping buttons nor a quantity.
  EXPECT_EQ(find("return-more-0"), nullptr);
  EXPECT_EQ(find("return-qty-1"), nullptr);
  EXPECT_EQ(label("return-total"), core::Money(0).format());
  EXPECT_FALSE(enabled("save-return"));
}

TEST_F(ReturnScreenTest, ABillFromAnEarlierGstYearWarnsAndStillSaves) {
  // Today is 2026-04-15: the deadline of a bill of 2025-03-31 has passed, that of 2025-04-01 has not.
  const std::string late = bill({typed("Soap", 1000, 3500)}, customer(), "sale", "2025-03-31");
  // One day apart, but 31 March 2025 closes one GST year and 1 April 2025 opens the next.
  const std::string inTime = bill({typed("Soap", 1000, 3500)}, customer(), "sale", "2025-04-01");
  open(inTime);
  EXPECT_EQ(find("return-late"), nullptr);
  // Leaves the first bill's screen before the second is pushed, so the lookups by name cannot find
  // widgets of the earlier one.
  root->router().back();
  letItSettle();
  root->router().push("/return/" + late);
  letItSettle();
  EXPECT_EQ(label("return-late-text"),
            "This bill is from an earlier GST year. A credit note may no longer be allowed: check with your CA.");
  // The warning informs and does not block: a return with the notice showing still saves and opens
  // its note.
  click("return-more-0");
  click("save-return");
  EXPECT_TRUE(where().starts_with("/bill/")) << where();
}

TEST_F(ReturnScreenTest, AReturnToTheSupplierIsTitledSoAndARefusalKeepsTheEntries) {
  // The party is added as a supplier and the bill is a purchase, which turns the title and the
  // balance wording round to what the shop owes.
  const std::string id = bill({typed("Flour", 2000, 3000)}, books().parties().addParty("Gupta Traders", std::nullopt,
                                                                           {.type = "supplier"}), "purchase");
  open(id);
  EXPECT_TRUE(label("return-title").starts_with("Return to supplier · ")) << label("return-title");
  EXPECT_EQ(find<QAbstractButton>("segment-balance")->text().toStdString(), "Take off what we owe them");
  click("return-all-0");
  // Meanwhile the same goods came back another way: the save is refused and nothing is lost.
  books().documents().createReturn(id, {{graph->queries().documents().billNow(id)->lines.at(0).id, 2000}}, "",
                                   std::nullopt, std::nullopt);
  click("save-return");
  // The path has not changed, so no note was opened. The quantity of 2 is still there and saving
  // stays possible, although nothing is left to return in the books.
  EXPECT_EQ(where(), "/return/" + id);
  EXPECT_EQ(label("return-qty-0"), "2");
  EXPECT_TRUE(enabled("save-return"));
}

TEST_F(ReturnScreenTest, ChosenSerialsSetThePacksAndTheSaveWantsOneNumberPerPiece) {
  data::repositories::NewItem phone;
  phone.name = "Phone";
  phone.trackStock = true;
  phone.extra["track_serials"] = true;
  phone.openingSerials = {"S1", "S2", "S3", "S4", "S5", "S6"};
  // Six pieces in thousandths, one for each opening serial number.
  phone.openingStockMilli = 6000;
  // Two packs of three pieces: 2000 is the quantity in packs and unitSizeMilli 3000 the pieces in
  // one, so the line carries 2 x 3 = 6 serial numbers.
  BillLine packs = typed("Phone 3-pack", 2000, 900000);
  packs.itemId = books().items().addItem(phone);
  packs.unit = "pack";
  packs.unitSizeMilli = 3000;
  packs.serials = {"S1", "S2", "S3", "S4", "S5", "S6"};
  const std::string id = bill({packs}, customer());
  open(id);
  EXPECT_EQ(find<QAbstractButton>("return-serials-0")->text().toStdString(), "Serial / IMEI");

  // Picks the numbers through the picker and closes it with Done.
  const auto pick = [this](const QString& numbers) {
    click("return-serials-0");
    QDialog* dialog = nullptr;
    // The picker is a window of its own, so it is sought among the top-level widgets and not under
    // the root. The check for visibility passes over a picker closed earlier that still exists.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == "serial-picker" && top->isVisible()) dialog = qobject_cast<QDialog*>(top);
    }
    ASSERT_NE(dialog, nullptr);
    // Replaces the whole text, so each call sets the complete choice: after pick("S4") the numbers
    // S1 to S3 are no longer chosen.
    dialog->findChild<QPlainTextEdit*>("serial-field")->setPlainText(numbers);
    QTest::mouseClick(dialog->findChild<QPushButton*>("serial-done"), Qt::LeftButton);
    letItSettle();
  };
  pick("S1\nS2\nS3");
  EXPECT_EQ(label("return-qty-0"), "1");  // three pieces are one pack
  pick("S4");
  EXPECT_EQ(label("return-qty-0"), "1");  // a third of a pack leaves the quantity
  // The button now names the chosen number in place of its general caption.
  EXPECT_EQ(find<QAbstractButton>("return-serials-0")->text().toStdString(), "S/N S4");
  click("save-return");
  EXPECT_EQ(where(), "/return/" + id);
  // One pack needs three numbers and one is chosen, so the save is refused with the pieces
  // expected, and the entries stay.
  EXPECT_EQ(label("message-bar-text"), "Phone 3-pack: enter one number per piece (3)");
  EXPECT_EQ(label("return-qty-0"), "1");

  pick("S4\nS5\nS6");
  click("save-return");
  ASSERT_TRUE(where().starts_with("/bill/")) << where();
  const auto note = graph->queries().documents().billNow(where().substr(6));
  // Read back from the saved note line: it holds the three numbers of the last choice and none of
  // the earlier ones.
  EXPECT_EQ(data::repositories::DocumentCommands::serialsOfLine(note->lines.at(0)),
            (std::vector<std::string>{"S4", "S5", "S6"}));
}

TEST_F(ReturnScreenTest, EveryTextIsInTheLanguageShown) {
  // Item and supplier names are digits, so no name from the data can be taken for English text
  // left on the screen.
  const std::string walkIn = bill({typed("555", 2000, 3500)}, std::nullopt);
  const std::string supplier =
      bill({typed("777", 2000, 3000)}, books().parties().addParty("999", std::nullopt, {.type = "supplier"}),
           "purchase", "2025-03-31");
  for (const std::string language : {"hi", "bn", "gu", "mr"}) {
    SCOPED_TRACE(language);
    speak(language);
    // The two bills cover different texts: the walk-in one has the customer wording, the supplier
    // one the purchase wording and the warning about the earlier GST year.
    for (const std::string& id : {walkIn, supplier}) {
      open(id);
      // Brings up the payment modes so that their texts are checked too; the walk-in bill shows
      // them without a click.
      if (id == supplier) click("segment-now");
      click("return-more-0");
      EXPECT_EQ(find("return-late") != nullptr, id == supplier);
      EXPECT_FALSE(label("return-title").starts_with("Customer return")) << label("return-title");
      // Gathers the texts under the return screen and keeps those still in English; a failure
      // prints them.
      const auto left = englishLeftIn(shownTexts(find("return-screen")), language);
      EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
    }
  }
}

}  // namespace
}  // namespace tamvio::features::testing
