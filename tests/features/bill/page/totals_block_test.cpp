/*
 * Drives the totals and payments blocks of a bill with key presses over books on file and checks
 * the texts they show and the fields they leave in the draft. A test opens a sale, changes the
 * draft or the settings directly and calls touch() on the host so that the blocks read them again.
 * Typed keys need no such call. Blocks and draft are joined through the host, so a payment row or
 * a tax rate set in one place shows in the balance of the other. Dialogs answer later, so tests
 * wait for the dialog and then for the draft to change. Amounts are in paise: 100000 is ₹1,000.00.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "app/errors/error_hooks.h"
#include "data/repositories/bill_input.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/settings_commands.h"
#include "domain/loyalty/loyalty_settings.h"
#include "domain/billing/additional_charges.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/page/bill_amount_dialogs.h"
#include "features/bill/page/bill_blocks.h"
#include "bill_host_rig.h"
#include "l10n/areas/bill_page_tests.h"

namespace tamvio::features::testing {
namespace {

using domain::documents::DocumentKind;

// The totals and payments blocks side by side over a sale on file, as the page lays them out.
struct TotalsRig {
  // Both blocks get the page as parent, so they go when it goes, and both are added to the host
  // before the first sale opens.
  TotalsRig() : host(rig) {
    totals = billpage::makeTotalsBlock(host, &page);
    payments = billpage::makePaymentsBlock(host, &page);
    auto* across = new QHBoxLayout(&page);
    across->addWidget(payments, 1);
    across->addWidget(totals);
    totals->setFixedWidth(460);
    host.add(payments);
    host.add(totals);
    page.resize(1000, 700);
    page.show();
    page.activateWindow();
    // Focus and Tab work only in the active window, and activation comes through the event loop,
    // so the rig waits for it before a test sends keys.
    BusinessRig::runUntil([this] { return QApplication::activeWindow() == &page; });
  }

  // Each call opens a further draft and makes it the active one; the reference to an earlier draft
  // stays usable, as the tab test relies on. With cash false the bill is on credit and the balance
  // starts at the full amount.
  billpage::BillDraft& sale(std::int64_t pricePaise, bool cash = true, DocumentKind kind = DocumentKind::sale) {
    auto& draft = host.open(kind, cash);
    priced(draft, pricePaise);
    return draft;
  }
  // Prices the first row and leaves its quantity and tax alone, so a price of 100000 gives a bill
  // of ₹1,000.00. Both names are set, as if a product had been typed that is not picked from the
  // list. The touch comes last, once the row is complete.
  void priced(billpage::BillDraft& draft, std::int64_t pricePaise) {
    auto& row = *draft.rows.front();
    row.typedName = "Basmati rice";
    row.productText = row.typedName;
    row.pricePaise = pricePaise;
    host.touch();
  }
  // Only saves the setting. A block already on screen learns of it at the next touch or the next
  // sale.
  void tds(bool on) { rig.graph->repository()->settings().saveTaxSettings({{"tds", on}}); }
  // Adds a new party on each call and returns its id, so a test that needs the same party twice
  // has to keep the id.
  std::string party() { return rig.graph->repository()->parties().addParty("Mehta Traders", std::nullopt); }

  // Records a failure when the widget is missing but still returns null, since a fatal assertion
  // cannot be used in a function that returns a value. Callers that use the result directly count
  // on the name being there.
  template <typename T>
  T* find(const char* name) {
    T* found = page.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Tries label, button and edit in turn, because some amounts are buttons that open a dialog,
  // such as bp-withhold-amount. Hidden widgets are read too, so a text found here does not prove
  // that it can be seen; shows() is for that.
  std::string text(const char* name) {
    if (auto* label = page.findChild<QLabel*>(name)) return label->text().toStdString();
    if (auto* button = page.findChild<QPushButton*>(name)) return button->text().toStdString();
    if (auto* field = page.findChild<QLineEdit*>(name)) return field->text().toStdString();
    ADD_FAILURE() << name;
    return {};
  }
  // Asks whether the widget would be visible with the page, whatever the state of the page itself.
  // A widget that does not exist counts as not shown, so a false answer covers both hidden and
  // absent.
  bool shows(const char* name) {
    auto* widget = page.findChild<QWidget*>(name);
    return widget != nullptr && widget->isVisibleTo(&page);
  }
  // Sends real keys instead of setText, which does not emit textEdited. Backspace empties the box
  // first, so the block also passes through an empty value and every prefix: "500" arrives as 5,
  // 50 and 500.
  void type(const char* name, const QString& text) {
    auto* field = find<QLineEdit>(name);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  // Looks among the top-level windows, since a dialog is a window of its own. The visibility check
  // skips one that is closed but not yet deleted. It is static so that tests without this rig can
  // use it.
  static QDialog* dialog(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == name && widget->isVisible()) return qobject_cast<QDialog*>(widget);
    }
    return nullptr;
  }
  // Looks the dialog up again after waiting, so the result is null if it did not open; callers
  // assert on that before using it.
  static QDialog* waitFor(const char* name) {
    BusinessRig::runUntil([name] { return dialog(name) != nullptr; });
    return dialog(name);
  }

  // The order of these members matters: the host is built from the rig, and destruction runs
  // backwards, so the page and its blocks go while the host and the books are still there.
  BusinessRig rig{BusinessRig::Books::onFile};
  TestBillHost host;
  QWidget page;
  billpage::BillBlock* totals = nullptr;
  billpage::BillBlock* payments = nullptr;
};

// TDS at 1 % on a taxable 12,345.67 is 123 rupees; the customer pays the rest.
TEST(TotalsBlock, TdsRateChosenFromTheKeyboard) {
  TotalsRig rig;
  rig.tds(true);
  // The rate is in thousandths of a percent: 1000 is 1 %. The id is kept to compare with what the
  // combo box puts in the draft.
  const auto rateId =
      rig.rig.graph->repository()->settings().saveTdsTcsRate(std::nullopt, true, "tds", 1000, "Contracts");
  auto& draft = rig.sale(1234567, false);
  EXPECT_FALSE(rig.shows("bp-withhold-line"));  // no party: no withholding
  draft.partyId = rig.party();
  rig.host.touch();
  ASSERT_TRUE(rig.shows("bp-withhold-line"));
  auto* rate = rig.find<QComboBox>("bp-withhold-rate");
  EXPECT_EQ(rate->currentText().toStdString(), "None");
  EXPECT_EQ(rig.text("bp-withhold-amount"), "₹0.00");
  EXPECT_FALSE(rig.shows("bp-withhold-pays"));

  rate->setFocus();
  // Down on a closed combo box moves the choice by one entry, here from "None" to "Contracts",
  // without opening the list.
  QTest::keyClick(rate, Qt::Key_Down);
  EXPECT_EQ(draft.withholdRateId, rateId);
  EXPECT_TRUE(draft.withholdChosen);
  // 1 % of ₹12,345.67 is ₹123.4567, which becomes whole rupees. The total is rounded apart from it
  // to 12,346, and 12,346 − 123 leaves 12,223 to pay.
  EXPECT_EQ(rig.text("bp-withhold-amount"), "₹123.00");
  EXPECT_EQ(rig.text("bp-total"), "₹12,346.00");  // rounded to the rupee
  EXPECT_EQ(rig.text("bp-withhold-pays"), "₹12,223.00");
  EXPECT_EQ(rig.text("bp-balance"), "₹12,223.00");

  // A typed amount replaces it, within the total; choosing a rate again clears it.
  QTest::keyClick(rig.find<QPushButton>("bp-withhold-amount"), Qt::Key_Space);
  auto* ask = TotalsRig::waitFor("bp-amount-dialog");
  ASSERT_NE(ask, nullptr);
  auto* field = ask->findChild<QLineEdit*>("bp-amount-field");
  // The dialog starts from the amount in force, written without decimals because it is whole
  // rupees.
  EXPECT_EQ(field->text(), "123");
  field->selectAll();
  QTest::keyClicks(field, "99999");
  QTest::keyClick(field, Qt::Key_Return);
  // Return only closes the dialog; the draft changes when the waiting code in the block goes on,
  // so the event loop must run first.
  BusinessRig::runUntil([&] { return draft.withholdPaise.has_value(); });
  EXPECT_EQ(rig.text("bp-withhold-amount"), "₹12,346.00");  // never above the total
  EXPECT_EQ(rig.text("bp-withhold-pays"), "₹0.00");

  // Three decimals are no amount: the typed one stays.
  QTest::keyClick(rig.find<QPushButton>("bp-withhold-amount"), Qt::Key_Space);
  ask = TotalsRig::waitFor("bp-amount-dialog");
  ASSERT_NE(ask, nullptr);
  field = ask->findChild<QLineEdit*>("bp-amount-field");
  field->selectAll();
  QTest::keyClicks(field, "12.345");
  QTest::keyClick(ask->findChild<QPushButton*>("bp-amount-done"), Qt::Key_Space);
  BusinessRig::runUntil([] { return TotalsRig::dialog("bp-amount-dialog") == nullptr; });
  // The draft still holds the 99,999 rupees typed before, in paise. The limit to the total applies
  // to what is shown and paid, not to the stored value.
  EXPECT_EQ(draft.withholdPaise, 9999900);
  rate->setFocus();
  // The rate is already chosen, so picking it again needs a real change: Up goes to "None" and
  // Down comes back to the rate.
  QTest::keyClick(rate, Qt::Key_Up);
  QTest::keyClick(rate, Qt::Key_Down);
  EXPECT_FALSE(draft.withholdPaise.has_value());
  EXPECT_EQ(rig.text("bp-withhold-amount"), "₹123.00");
}

// "+ Add rate" saves a rate through the repository and puts it on the bill.
TEST(TotalsBlock, AddRateSavesAndChoosesIt) {
  TotalsRig rig;
  rig.tds(true);
  auto& draft = rig.sale(100000, false);
  draft.partyId = rig.party();
  rig.host.touch();
  auto* rate = rig.find<QComboBox>("bp-withhold-rate");
  // With no rate on file the list has just "None" and the add entry, so one Down reaches the add
  // entry and opens the dialog.
  ASSERT_EQ(rate->count(), 2);
  EXPECT_EQ(rate->itemText(1).toStdString(), "+ Add rate");
  rate->setFocus();
  QTest::keyClick(rate, Qt::Key_Down);
  auto* dialog = TotalsRig::waitFor("tds-rate-dialog");
  ASSERT_NE(dialog, nullptr);
  auto* save = dialog->findChild<QPushButton*>("tds-rate-save");
  EXPECT_FALSE(save->isEnabled());
  QTest::keyClicks(dialog->findChild<QLineEdit*>("tds-rate-name"), "Professional fees");
  auto* percent = dialog->findChild<QLineEdit*>("tds-rate-percent");
  // 1000 is out of range for a percentage, so the hint appears and saving stays off although the
  // name is filled in.
  QTest::keyClicks(percent, "1000");
  EXPECT_TRUE(dialog->findChild<QLabel*>("tds-rate-percent-bad")->isVisibleTo(dialog));
  EXPECT_FALSE(save->isEnabled());
  percent->clear();
  QTest::keyClicks(percent, "2");
  ASSERT_TRUE(save->isEnabled());
  QTest::keyClick(percent, Qt::Key_Return);
  // The new rate reaches the draft only after the dialog has closed and the rate is saved. Then 2
  // % is 2000 thousandths, and ₹1,000.00 gives ₹20.00.
  BusinessRig::runUntil([&] { return draft.withholdRateId.has_value(); });
  EXPECT_EQ(draft.withholdMilliPct, 2000);
  EXPECT_EQ(rig.text("bp-withhold-amount"), "₹20.00");
  EXPECT_EQ(rate->currentText().toStdString(), "Professional fees 2%");

  // Without the settings right the entry is not offered.
  rig.rig.signInAs({"sales"}, nullptr);
  rig.host.touch();
  for (int at = 0; at < rate->count(); ++at) EXPECT_NE(rate->itemText(at).toStdString(), "+ Add rate");
}

// Cash 500 and the rest by UPI on a bill of 1,200: the UPI row shows 700; 1,200 or more leaves no rest.
TEST(PaymentsBlock, SplitFiveHundredAndTheRest) {
  TotalsRig rig;
  rig.sale(120000);
  // A single payment row takes the whole bill, so it has a payment type but no amount box and no
  // remove button.
  EXPECT_TRUE(rig.shows("bp-pay-mode-1"));
  EXPECT_FALSE(rig.shows("bp-pay-amount-1"));
  EXPECT_FALSE(rig.shows("bp-pay-remove-1"));
  QTest::keyClick(rig.find<QPushButton>("bp-add-payment"), Qt::Key_Space);
  EXPECT_EQ(rig.find<QComboBox>("bp-pay-mode-2")->currentText().toStdString(), "UPI");
  // A rest can be worked out only when the first row has an amount; until then the last row shows
  // a dash and the hint asks for one.
  EXPECT_EQ(rig.text("bp-pay-rest-2"), "—");
  EXPECT_TRUE(rig.shows("bp-split-hint"));
  rig.type("bp-pay-amount-1", "500");
  // 1,200 − 500 = 700. The last row of a cash bill has no box to type in, as its amount follows
  // from the others.
  EXPECT_EQ(rig.text("bp-pay-rest-2"), "₹700.00");
  EXPECT_FALSE(rig.shows("bp-split-hint"));
  EXPECT_FALSE(rig.shows("bp-pay-amount-2"));
  EXPECT_FALSE(rig.shows("bp-cash-line"));  // two rows: no cash received box
  // The first row now takes all 1,200, so nothing is left for the second one. That counts as an
  // unfinished split, and the hint comes back.
  rig.type("bp-pay-amount-1", "1200");
  EXPECT_EQ(rig.text("bp-pay-rest-2"), "—");
  EXPECT_TRUE(rig.shows("bp-split-hint"));
  EXPECT_EQ(rig.text("bp-split-hint"),
            "Type an amount for each payment type but the last; the last one takes the rest of the bill");

  // Removing the second row brings back the single-row view with its mode.
  QTest::keyClick(rig.find<QPushButton>("bp-pay-remove-2"), Qt::Key_Space);
  // The draft itself must lose the row, not only the screen, because the balance and the saved
  // bill are worked out from it.
  EXPECT_EQ(rig.host.draft()->payments.size(), 1U);
  EXPECT_FALSE(rig.shows("bp-pay-amount-1"));
  EXPECT_FALSE(rig.shows("bp-split-hint"));
  EXPECT_TRUE(rig.shows("bp-cash-line"));
}

// New rows are UPI, then bank; the fourth row is the last one that can be added.
TEST(PaymentsBlock, FourthRowIsTheLast) {
  TotalsRig rig;
  // On credit, so unlike the cash split above the last row does not take the rest by itself.
  auto& draft = rig.sale(100000, false);
  for (int added = 0; added < 3; ++added) {
    auto* add = rig.find<QPushButton>("bp-add-payment");
    ASSERT_TRUE(add->isVisibleTo(&rig.page));
    QTest::keyClick(add, Qt::Key_Space);
  }
  std::vector<std::string> modes;
  for (const auto& payment : draft.payments) modes.push_back(payment->mode);
  // The first row is cash by default. After UPI and bank are used once, a further row is bank
  // again, so payment types may repeat.
  EXPECT_EQ(modes, (std::vector<std::string>{"cash", "upi", "bank", "bank"}));
  // Tab goes from one row's amount to the next row's payment type.
  rig.find<QWidget>("bp-pay-remove-1")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), rig.find<QWidget>("bp-pay-mode-2"));
  EXPECT_FALSE(rig.shows("bp-add-payment"));
  // On credit every row says its own amount and together they may not exceed the bill of 1,000.
  for (const char* name : {"bp-pay-amount-1", "bp-pay-amount-2", "bp-pay-amount-3", "bp-pay-amount-4"}) {
    rig.type(name, "300");
  }
  EXPECT_EQ(rig.text("bp-split-hint"), "Type an amount for each payment type, together no more than the bill");
  EXPECT_TRUE(rig.shows("bp-split-hint"));
  // Four times 300 is 1,200, but the paid text stops at the bill of 1,000 while the hint says that
  // the rows do not fit.
  EXPECT_EQ(rig.text("bp-paid-text"), "₹1,000.00");
  // Three times 300 and 1 make 901, which fits, so the hint goes and 99 stays open on the bill.
  rig.type("bp-pay-amount-4", "1");
  EXPECT_FALSE(rig.shows("bp-split-hint"));
  EXPECT_EQ(rig.text("bp-paid-text"), "₹901.00");
  EXPECT_EQ(rig.text("bp-balance"), "₹99.00");

  // A mode change clears the row's account.
  draft.payments[1]->accountId = "acc-1";
  // An account belongs to a payment type, so one set under UPI must not stay on the row when Up
  // changes it to cash.
  auto* mode = rig.find<QComboBox>("bp-pay-mode-2");
  mode->setFocus();
  QTest::keyClick(mode, Qt::Key_Up);
  EXPECT_EQ(draft.payments[1]->mode, "cash");
  EXPECT_FALSE(draft.payments[1]->accountId.has_value());
}

// A quotation takes no money and a bill being edited keeps the payments it has, so both hide the
// payment rows. The note button has to stay at the bottom in each case, which is checked by
// comparing positions.
TEST(PaymentsBlock, OnlyOnMoneyKindsAndNotWhileEditing) {
  TotalsRig rig;
  rig.sale(120000, false, DocumentKind::quotation);
  EXPECT_FALSE(rig.shows("bp-pay-mode-1"));
  EXPECT_FALSE(rig.shows("bp-add-payment"));
  EXPECT_FALSE(rig.shows("bp-received-line"));
  // The note button is the block's on every kind, below whatever else it shows.
  const auto noteLast = [&](const char* above) {
    auto* note = rig.payments->findChild<QWidget*>("bp-note");
    ASSERT_NE(note, nullptr);
    // Showing and hiding widgets only marks the layout as outdated. Activating it places them now,
    // so that the y values compared below are current.
    rig.payments->layout()->activate();
    EXPECT_TRUE(note->isVisibleTo(&rig.page));
    if (above != nullptr) {
      EXPECT_GT(note->y(), rig.payments->findChild<QWidget*>(above)->y()) << above;
    }
  };
  noteLast(nullptr);
  auto& edited = rig.sale(120000, false);
  // A value in editing is what marks the draft as a change to a bill on file; an empty invoice is
  // enough here.
  edited.editing = data::local::Invoice{};
  rig.host.touch();
  EXPECT_TRUE(rig.shows("bp-payments-stay"));
  EXPECT_FALSE(rig.shows("bp-pay-mode-1"));
  EXPECT_EQ(rig.text("bp-balance"), "₹1,200.00");  // nothing is paid now while editing
  noteLast("bp-payments-stay");
  rig.sale(120000, false);
  noteLast("bp-add-payment");
}

// The charges of the settings show and price the bill; a kind change clears the typed value.
TEST(TotalsBlock, ChargesFollowTheSettings) {
  TotalsRig rig;
  auto& draft = rig.sale(100000);
  EXPECT_FALSE(rig.shows("bp-charge-1"));
  domain::billing::AdditionalCharges setup = domain::billing::AdditionalCharges::standard();
  setup.on = true;
  // One charge stays on, so the box that appears must be the one of list entry 1; the number in
  // the widget's name is that index.
  for (auto& charge : setup.list) charge.on = false;
  setup.list[1].on = true;  // Packing, an amount
  rig.rig.graph->repository()->settings().saveCharges(setup);
  rig.host.touch();
  ASSERT_TRUE(rig.shows("bp-charge-1"));
  // The keyboard reaches the charge right after shipping, as it is shown.
  rig.find<QWidget>("bp-shipping-gst")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), rig.find<QWidget>("bp-charge-1"));
  rig.type("bp-charge-1", "50");
  EXPECT_EQ(rig.text("bp-total"), "₹1,050.00");

  // The same entry changes from an amount to a percentage. Keeping the typed 50 would turn 50
  // rupees into 50 %, so the box is emptied and the total falls back to 1,000.
  setup.list[1].percent = true;
  rig.rig.graph->repository()->settings().saveCharges(setup);
  rig.host.touch();
  EXPECT_EQ(rig.text("bp-charge-1"), "");
  EXPECT_EQ(rig.text("bp-total"), "₹1,000.00");
  rig.type("bp-charge-1", "2.5");
  // 2.5 % of ₹1,000.00 is ₹25.00, shown beside the box because the box itself holds the
  // percentage.
  EXPECT_EQ(rig.text("bp-charge-1-amount"), "₹25.00");
  EXPECT_EQ(rig.text("bp-total"), "₹1,025.00");

  setup.on = false;
  rig.rig.graph->repository()->settings().saveCharges(setup);
  rig.host.touch();
  // Switching charges off also removes them from the draft; hiding the boxes alone would leave
  // their sums in the total.
  EXPECT_TRUE(draft.charges.empty());
  EXPECT_EQ(rig.text("bp-total"), "₹1,000.00");
}

// Each tab shows its own bill discount and shipping texts when it comes back.
TEST(TotalsBlock, DiscountAndShippingComeBackWithTheirTab) {
  TotalsRig rig;
  auto& first = rig.sale(100000);
  rig.type("bp-discount-pct", "10");
  rig.type("bp-shipping", "40");
  // 10 % off 1,000 leaves 900, and 40 for shipping makes 940.
  EXPECT_EQ(rig.text("bp-total"), "₹940.00");
  rig.sale(50000);  // a second tab, now active
  EXPECT_EQ(rig.text("bp-discount-pct"), "");
  EXPECT_EQ(rig.text("bp-shipping"), "");
  EXPECT_EQ(rig.text("bp-total"), "₹500.00");
  // The second tab uses the other discount box, so a text left behind by either tab would show up
  // in the checks below.
  rig.type("bp-discount-amount", "20");
  // Tabs count from 0 in the order they were opened. Selecting one changes only the active draft;
  // the touch makes the blocks load its texts.
  rig.host.bills().select(0);
  rig.host.touch();
  EXPECT_EQ(rig.host.draft(), &first);
  EXPECT_EQ(rig.text("bp-discount-pct"), "10");
  EXPECT_EQ(rig.text("bp-discount-amount"), "");
  EXPECT_EQ(rig.text("bp-shipping"), "40");
  rig.host.bills().select(1);
  rig.host.touch();
  EXPECT_EQ(rig.text("bp-discount-pct"), "");
  EXPECT_EQ(rig.text("bp-discount-amount"), "20");
  EXPECT_EQ(rig.text("bp-total"), "₹480.00");
}

// Typing a percent then an amount leaves the amount in force and the percent text in its box.
TEST(TotalsBlock, TheDiscountBoxTypedLastDecides) {
  TotalsRig rig;
  auto& draft = rig.sale(100000);
  rig.type("bp-discount-pct", "10");
  QTest::keyClick(rig.find<QLineEdit>("bp-discount-pct"), Qt::Key_Tab);
  auto* amount = rig.find<QLineEdit>("bp-discount-amount");
  EXPECT_TRUE(amount->hasFocus());
  QTest::keyClicks(amount, "150");
  // False marks an amount, not a percentage, so the value is paise: 15000 is ₹150.00 and the total
  // is 850.
  EXPECT_EQ(draft.billDiscount, (domain::billing::LineDiscount{false, 15000}));
  EXPECT_EQ(rig.text("bp-discount-pct"), "10");
  EXPECT_EQ(rig.text("bp-total"), "₹850.00");
  // Zero is stored as no discount at all, not as a discount of nothing.
  rig.type("bp-discount-amount", "0");
  EXPECT_FALSE(draft.billDiscount.has_value());
}

// On a cash sale with TDS, pending and change are counted from what the customer owes.
TEST(TotalsBlock, CashLinesUseTheAmountOwed) {
  TotalsRig rig;
  rig.tds(true);
  rig.rig.graph->repository()->settings().saveTdsTcsRate(std::nullopt, true, "tds", 1000, "Contracts");
  auto& draft = rig.sale(100000);
  // Without a party nothing is withheld, so the whole bill is pending even though TDS is switched
  // on and a rate exists.
  EXPECT_EQ(rig.text("bp-pending"), "₹1,000.00");
  EXPECT_FALSE(rig.shows("bp-change"));
  draft.partyId = rig.party();
  rig.host.touch();
  auto* rate = rig.find<QComboBox>("bp-withhold-rate");
  rate->setFocus();
  QTest::keyClick(rate, Qt::Key_Down);
  // 1 % of 1,000 is 10, so the customer owes 990. Cash of exactly 990 then shows neither line,
  // 1,000 gives 10 in change, and 400 leaves 590 pending.
  EXPECT_EQ(rig.text("bp-withhold-pays"), "₹990.00");
  EXPECT_EQ(rig.text("bp-pending"), "₹990.00");
  rig.type("bp-cash-received", "990");
  EXPECT_FALSE(rig.shows("bp-pending"));
  EXPECT_FALSE(rig.shows("bp-change"));
  rig.type("bp-cash-received", "1000");
  EXPECT_EQ(rig.text("bp-change"), "₹10.00");
  rig.type("bp-cash-received", "400");
  EXPECT_EQ(rig.text("bp-pending"), "₹590.00");
}

// The tax is contained in the price: 100.50 at 18 % still totals 100.50 before rounding. CGST and
// SGST show as a pair, without IGST. Rounding takes 100.50 up to 101, and switching it off brings
// the half rupee back.
TEST(TotalsBlock, GstLinesAndRoundOff) {
  TotalsRig rig;
  auto& draft = rig.sale(0);
  EXPECT_EQ(rig.text("bp-total"), "₹0.00");
  auto& row = *draft.rows.front();
  row.pricePaise = 10050;
  row.taxRateBp = 1800;
  rig.host.touch();
  EXPECT_TRUE(rig.shows("bp-cgst"));
  EXPECT_TRUE(rig.shows("bp-sgst"));
  EXPECT_FALSE(rig.shows("bp-igst"));
  EXPECT_EQ(rig.text("bp-total"), "₹101.00");
  auto* round = rig.find<QWidget>("bp-round-off-on");
  round->setFocus();
  QTest::keyClick(round, Qt::Key_Space);
  EXPECT_FALSE(draft.roundOff);
  EXPECT_EQ(rig.text("bp-total"), "₹100.50");
}

// Points earned on an earlier sale are offered; using 100 takes 100.00 off, the undo button puts it back.
TEST(TotalsBlock, PointsUsedAndGivenBack) {
  TotalsRig rig;
  auto& books = *rig.rig.graph->repository();
  domain::loyalty::LoyaltySettings scheme;
  scheme.on = true;
  scheme.minPoints = 50;
  books.settings().saveLoyalty(scheme);
  const std::string party = rig.party();
  data::repositories::BillLine earlier;
  earlier.name = "Rice";
  earlier.unit = "kg";
  earlier.qtyMilli = 1000;
  earlier.unitPricePaise = 1400000;  // 14,000.00 earns 140 points
  data::repositories::BillRequest request;
  request.type = "sale";
  request.partyId = party;
  // The earlier sale goes through the repository because the points offered are read from the
  // books, not from the open drafts.
  books.documents().createBill({earlier}, request);

  auto& draft = rig.sale(500000, false);
  EXPECT_FALSE(rig.shows("bp-points-line"));  // no party
  draft.partyId = party;
  rig.host.touch();
  ASSERT_TRUE(rig.shows("bp-points-line"));
  // The label has no name of its own, so it is found as the first one inside the line. Each point
  // is worth one rupee: 140 points are ₹140.00.
  EXPECT_EQ(rig.find<QWidget>("bp-points-line")->findChild<QLabel*>()->text().toStdString(), "Points: 140 (₹140.00)");
  auto* use = rig.find<QPushButton>("bp-use-points");
  ASSERT_TRUE(use->isEnabled());
  QTest::keyClick(use, Qt::Key_Space);
  auto* ask = TotalsRig::waitFor("bp-points-dialog");
  ASSERT_NE(ask, nullptr);
  auto* field = ask->findChild<QLineEdit*>("bp-points-field");
  field->selectAll();
  QTest::keyClicks(field, "100");
  QTest::keyClick(field, Qt::Key_Return);
  BusinessRig::runUntil([&] { return draft.pointsRedeemed != 0; });
  // 100 points at 100 paise each are 10000 paise, so 5,000 falls to 4,900.
  EXPECT_EQ(draft.pointsValuePaise, 10000);
  EXPECT_EQ(rig.text("bp-total"), "₹4,900.00");
  EXPECT_EQ(rig.text("bp-points-undo"), "− ₹100.00");
  EXPECT_EQ(rig.find<QWidget>("bp-points-line")->findChild<QLabel*>()->text().toStdString(), "100 points used");
  QTest::keyClick(rig.find<QPushButton>("bp-points-undo"), Qt::Key_Space);
  EXPECT_EQ(draft.pointsRedeemed, 0);
  EXPECT_EQ(rig.text("bp-total"), "₹5,000.00");
  EXPECT_TRUE(rig.shows("bp-use-points"));

  // Below the minimum nothing can be used.
  scheme.minPoints = 150;
  books.settings().saveLoyalty(scheme);
  rig.host.touch();
  EXPECT_FALSE(rig.find<QPushButton>("bp-use-points")->isEnabled());
}

// The referrer's commission: 2.5 % of the subtotal, then the amount typed by
// hand; a flat commission stops at the subtotal; no line without a referrer.
TEST(TotalsBlock, CommissionToTheReferrer) {
  TotalsRig rig;
  rig.rig.session.change([](app::SessionView& view) {  // the owner, who sets up referrers, staff and godowns
    view.rights = data::session::Rights::all();
    view.visibleRights = view.rights;
  });
  auto& books = *rig.rig.graph->repository();
  const std::string agent = books.parties().addParty("Kiran Agent", std::nullopt);
  // The percentage is in hundredths here: 250 is 2.5 %, which makes ₹25.00 on 1,000. The TDS rates
  // above use thousandths instead.
  books.parties().updateParty(agent, {{"commission_kind", "percent"}, {"commission_value", 250}});
  auto& draft = rig.sale(100000, false);
  EXPECT_FALSE(rig.shows("bp-commission-line"));
  draft.referrerId = agent;
  rig.host.touch();
  // The commission appears some time after the touch. The check for the line comes first, because
  // text() records a failure when the name is not there.
  BusinessRig::runUntil([&] { return rig.shows("bp-commission-line") && rig.text("bp-commission") == "₹25.00"; });
  EXPECT_EQ(rig.find<QWidget>("bp-commission-line")->findChild<QLabel*>()->text().toStdString(),
            "Commission to Kiran Agent");

  QTest::keyClick(rig.find<QPushButton>("bp-commission"), Qt::Key_Space);
  auto* ask = TotalsRig::waitFor("bp-amount-dialog");
  ASSERT_NE(ask, nullptr);
  auto* field = ask->findChild<QLineEdit*>("bp-amount-field");
  EXPECT_EQ(field->text(), "25");
  field->selectAll();
  QTest::keyClicks(field, "40");
  QTest::keyClick(field, Qt::Key_Return);
  BusinessRig::runUntil([&] { return draft.typedCommission.has_value(); });
  EXPECT_EQ(draft.typedCommission, 4000);
  EXPECT_EQ(rig.text("bp-commission"), "₹40.00");

  // The flat value is in paise, so 500000 is ₹5,000.00, well over the subtotal of 1,000. The typed
  // commission is cleared so that the party's own terms decide again.
  books.parties().updateParty(agent, {{"commission_kind", "flat"}, {"commission_value", 500000}});
  draft.typedCommission.reset();
  rig.host.touch();
  BusinessRig::runUntil([&] { return rig.text("bp-commission") == "₹1,000.00"; });
  EXPECT_EQ(rig.text("bp-commission"), "₹1,000.00");  // never above the subtotal
}

// The points dialog stays open with its hint until a number within the minimum and the balance is typed.
TEST(PointsDialog, AcceptsOnlyPointsWithinReach) {
  BusinessRig rig;
  QWidget screen;
  screen.show();
  domain::loyalty::LoyaltySettings settings;
  settings.minPoints = 50;
  std::optional<std::int64_t> chosen;
  bool done = false;
  // The lambda captures nothing and takes its data as parameters, because parameters live on in
  // the coroutine while captures would go with the temporary lambda. The references point to
  // locals that outlast the dialog.
  app::detached(
      [](QWidget* screen, const l10n::BillPageTestsTexts& texts, domain::loyalty::LoyaltySettings settings,
         std::optional<std::int64_t>& chosen, bool& done) -> QCoro::Task<void> {
        chosen = co_await billpage::askPoints(screen, texts, 120, settings);
        done = true;
      }(&screen, *rig.texts, settings, chosen, done),
      [](std::exception_ptr) {});
  auto* dialog = TotalsRig::waitFor("bp-points-dialog");
  ASSERT_NE(dialog, nullptr);
  auto* field = dialog->findChild<QLineEdit*>("bp-points-field");
  auto* invalid = dialog->findChild<QLabel*>("bp-points-invalid");
  EXPECT_EQ(field->text(), "120");
  EXPECT_EQ(invalid->text().toStdString(), "Between 50 and 120");
  // 0 and 49 are below the minimum, 121 is one above the balance and "ten" is no number; each must
  // leave the dialog open.
  for (const char* typed : {"0", "121", "49", "ten"}) {
    field->selectAll();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(invalid->isVisibleTo(dialog)) << typed;
    EXPECT_FALSE(done) << typed;
  }
  field->selectAll();
  QTest::keyClicks(field, "100");
  QTest::keyClick(field, Qt::Key_Return);
  BusinessRig::runUntil([&] { return done; });
  EXPECT_EQ(chosen, 100);
}

// The text offered for editing has no rupee sign or grouping. Paise always take two digits, so 7
// paise is "0.07", and whole rupees drop the decimals.
TEST(AmountDialog, FirstTextHasDecimalsOnlyForPaise) {
  EXPECT_EQ(billpage::amountText(150000), "1500");
  EXPECT_EQ(billpage::amountText(12050), "120.50");
  EXPECT_EQ(billpage::amountText(7), "0.07");
}

}  // namespace
}  // namespace tamvio::features::testing
