// Taking and paying money as a person does it: from the money list, from
// F3 and F4 on the home page and from a bill, through the payment dialog,
// with what the bills and balances say afterwards.
#include "payments_rig.h"

#include <QtWidgets/QListView>

#include "data/repositories/masters_input.h"
#include "data/repositories/settings_commands.h"

namespace tamvio::features::testing {
namespace {

class PaymentDialogTest : public PaymentPages {
protected:
  // The party chooser's entry of that name, chosen by a click.
  void choose(const std::string& name) {
    QDialog* chooser = dialog("party-choice");
    ASSERT_NE(chooser, nullptr);
    auto* list = inDialog<QListView>(chooser, "party-list");
    ASSERT_NE(list, nullptr);
    const auto found = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, QString::fromStdString(name),
                                            -1, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found.front()).center());
    letItSettle();
  }
  std::vector<std::string> chooserNames() {
    std::vector<std::string> names;
    auto* list = inDialog<QListView>(dialog("party-choice"), "party-list");
    if (list == nullptr) return names;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
      names.push_back(list->model()->index(row, 0).data(Qt::DisplayRole).toString().toStdString());
    }
    return names;
  }
};

TEST_F(PaymentDialogTest, APaymentAgainstTwoOpenBillsSettlesBoth) {
  const std::string meena = customer();
  const std::string newer = creditBill(meena, 50000, "2026-04-10");
  const std::string older = creditBill(meena, 30000, "2026-04-01");
  ASSERT_EQ(dueOf(older), 30000);
  ASSERT_EQ(dueOf(newer), 50000);
  open("/money/in");
  press("money-new");
  choose("Meena Traders");
  ASSERT_NE(paymentDialog(), nullptr);
  EXPECT_EQ(dialogText("payment-party"), "Meena Traders");
  EXPECT_EQ(dialogText("payment-bills-heading"), "Settles these bills");
  // Oldest first, nothing ticked before an amount is typed.
  EXPECT_EQ(billRows(), (std::vector<std::string>{"- " + numberOf(older) + " · 01/04/2026 · ₹300.00 due",
                                                  "- " + numberOf(newer) + " · 10/04/2026 · ₹500.00 due"}));
  typeAmount("200");  // part of the older bill only
  EXPECT_EQ(billRows().at(0).rfind("ticked ", 0), 0u);
  EXPECT_EQ(billRows().at(1).rfind("- ", 0), 0u);
  EXPECT_EQ(dialogText("payment-settles"), "(not shown)");
  typeAmount("800");
  EXPECT_EQ(billRows().at(1).rfind("ticked ", 0), 0u);
  EXPECT_EQ(dialogText("payment-settles"), "(not shown)");  // the ticked bills take the whole amount
  pressInDialog("payment-save");

  EXPECT_EQ(paymentDialog(), nullptr);
  EXPECT_EQ(dueOf(older), 0);
  EXPECT_EQ(dueOf(newer), 0);
  const auto saved = payments("in", meena);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved.front().payment.amountPaise, 80000);
  EXPECT_EQ(saved.front().payment.mode, "cash");
  EXPECT_EQ(saved.front().payment.paidOn, "2026-04-15");
  const auto detail = paymentDetail(saved.front().payment.id);
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->allocatedBills, (std::vector<std::string>{older, newer}));
  EXPECT_EQ(detail->allocations.at(0).second, 30000);
  EXPECT_EQ(detail->allocations.at(1).second, 50000);
  // The new payment's page opens.
  EXPECT_EQ(where(), "/payment/" + saved.front().payment.id);
}

// Ticks by hand stay; an amount beyond them goes to the old balance and the
// line under the list says what the bills take.
TEST_F(PaymentDialogTest, HandTicksStayAndTheSettledTotalShowsWhenItDiffers) {
  const std::string meena = customer();
  const std::string older = creditBill(meena, 30000, "2026-04-01");
  const std::string newer = creditBill(meena, 50000, "2026-04-10");
  open("/money/in");
  press("money-new");
  choose("Meena Traders");
  typeAmount("800");
  tickRow(0);  // the older bill is left out
  EXPECT_EQ(billRows().at(0).rfind("- ", 0), 0u);
  EXPECT_EQ(dialogText("payment-settles"), "Settles ₹500.00");
  typeAmount("900");  // the ticks stay as ticked
  EXPECT_EQ(billRows().at(0).rfind("- ", 0), 0u);
  EXPECT_EQ(billRows().at(1).rfind("ticked ", 0), 0u);
  // A discount opened on request settles bills with the money.
  EXPECT_EQ(inDialog<QLineEdit>(paymentDialog(), "payment-discount"), nullptr);
  pressInDialog("payment-add-discount");
  EXPECT_EQ(inDialog<QAbstractButton>(paymentDialog(), "payment-add-discount"), nullptr);
  auto* discount = inDialog<QLineEdit>(paymentDialog(), "payment-discount");
  ASSERT_NE(discount, nullptr);
  QTest::keyClicks(discount, "50");
  letItSettle();
  pressInDialog("payment-save");
  EXPECT_EQ(dueOf(older), 30000);
  EXPECT_EQ(dueOf(newer), 0);
  const auto saved = payments("in", meena);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved.front().payment.amountPaise, 90000);
  EXPECT_EQ(saved.front().payment.discountPaise, 5000);
  // 500 against the newer bill; 450 of money and discount against the old balance.
  EXPECT_EQ(balanceOf(meena), 80000 - 95000);
}

TEST_F(PaymentDialogTest, WithoutOpenBillsThePaymentGoesAgainstTheOldBalance) {
  const std::string ravi = books().parties().addParty("Ravi Kirana", std::nullopt,
                                                      {.openingYouGetPaise = 100000, .type = "customer"});
  ASSERT_EQ(balanceOf(ravi), 100000);
  open("/money/in");
  press("money-new");
  choose("Ravi Kirana");
  EXPECT_EQ(dialogText("payment-old-balance"), "No unpaid bills: this goes against the old balance.");
  EXPECT_EQ(inDialog<QListView>(paymentDialog(), "payment-bills"), nullptr);
  typeAmount("400");
  // UPI into the plain bank, with a note.
  auto* upi = inDialog<QAbstractButton>(paymentDialog(), "segment-upi");
  ASSERT_NE(upi, nullptr);
  QTest::mouseClick(upi, Qt::LeftButton);
  QTest::keyClicks(inDialog<QLineEdit>(paymentDialog(), "payment-note"), "  April dues ");
  QTest::keyClick(inDialog<QLineEdit>(paymentDialog(), "payment-note"), Qt::Key_Return);  // Enter saves
  letItSettle();
  EXPECT_EQ(paymentDialog(), nullptr);
  EXPECT_EQ(balanceOf(ravi), 60000);
  const auto saved = payments("in", ravi);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved.front().payment.mode, "upi");
  EXPECT_EQ(saved.front().payment.note, std::optional<std::string>("April dues"));
  EXPECT_TRUE(paymentDetail(saved.front().payment.id)->allocations.empty());
}

// Each of these keeps the dialog open with the amount's sentence and saves nothing.
TEST_F(PaymentDialogTest, AnAmountThatIsNotMoneyAboveZeroIsRefused) {
  const std::string meena = customer();
  open("/money/in");
  press("money-new");
  choose("Meena Traders");
  for (const char* typed : {"", "0", "0.00", "abc", "12.345", "-50", "1..2", "Rs.", "10,00,00,00,00,000"}) {
    typeAmount(QString::fromUtf8(typed));
    pressInDialog("payment-save");
    ASSERT_NE(paymentDialog(), nullptr) << typed;
    EXPECT_EQ(dialogText("payment-amount-error"), "Enter an amount like 120 or 120.50") << typed;
  }
  EXPECT_TRUE(payments("in", meena).empty());
  // A discount that is no amount is refused under its own field.
  typeAmount("120.5");
  pressInDialog("payment-add-discount");
  QTest::keyClicks(inDialog<QLineEdit>(paymentDialog(), "payment-discount"), "x");
  letItSettle();
  pressInDialog("payment-save");
  EXPECT_EQ(dialogText("payment-amount-error"), "(not shown)");
  EXPECT_EQ(dialogText("payment-discount-error"), "Enter an amount like 120 or 120.50");
  EXPECT_TRUE(payments("in", meena).empty());
  auto* discount = inDialog<QLineEdit>(paymentDialog(), "payment-discount");
  discount->selectAll();
  QTest::keyClick(discount, Qt::Key_Backspace);  // a discount left empty is none
  pressInDialog("payment-save");
  const auto saved = payments("in", meena);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved.front().payment.amountPaise, 12050);
}

TEST_F(PaymentDialogTest, MoneyInFromACreditBillProposesItsDueAndTheButtonGoesOncePaid) {
  const std::string meena = customer();
  const std::string older = creditBill(meena, 30000, "2026-04-01");
  const std::string bill = creditBill(meena, 45050, "2026-04-12");
  open("/bill/" + bill);
  EXPECT_EQ(textOf("bill-payment"), "Money In");
  press("bill-payment");
  ASSERT_NE(paymentDialog(), nullptr);
  EXPECT_EQ(inDialog<QLineEdit>(paymentDialog(), "payment-amount")->text().toStdString(), "450.50");
  // The bill it is taken for comes first and alone is ticked, though another is older.
  const auto rows = billRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.at(0), "ticked " + numberOf(bill) + " · 12/04/2026 · ₹450.50 due");
  EXPECT_EQ(rows.at(1).rfind("- " + numberOf(older), 0), 0u);
  pressInDialog("payment-save");
  EXPECT_EQ(dueOf(bill), 0);
  EXPECT_EQ(dueOf(older), 30000);
  EXPECT_EQ(where(), "/bill/" + bill);  // the bill stays, now paid
  EXPECT_EQ(find("bill-payment"), nullptr);
}

TEST_F(PaymentDialogTest, MoneyOutFromASupplierBillPaysItAndAWalkInBillOffersNone) {
  const std::string gupta = supplier();
  const std::string purchase = creditBill(gupta, 20000, "2026-04-05", "purchase");
  open("/bill/" + purchase);
  EXPECT_EQ(textOf("bill-payment"), "Money Out");
  press("bill-payment");
  EXPECT_EQ(dialogText("payment-title"), "Money Out");
  pressInDialog("payment-save");
  EXPECT_EQ(dueOf(purchase), 0);
  ASSERT_EQ(payments("out", gupta).size(), 1u);
  EXPECT_EQ(find("bill-payment"), nullptr);

  data::repositories::BillLine line;
  line.name = "Salt";
  line.qtyMilli = 1000;
  line.unitPricePaise = 2000;
  data::repositories::BillRequest walkIn;  // no party: nobody to take money from
  const std::string cash = books().documents().createBill({line}, walkIn);
  open("/bill/" + cash);
  ASSERT_NE(find("bill-screen"), nullptr);
  EXPECT_EQ(find("bill-payment"), nullptr);
}

TEST_F(PaymentDialogTest, F3OnHomeAsksForTheCustomerFirstAndEscapeCancelsQuietly) {
  const std::string meena = customer();
  supplier();
  open("/");
  QTest::keyClick(root.get(), Qt::Key_F3);
  letItSettle();
  ASSERT_NE(dialog("party-choice"), nullptr);
  const auto names = chooserNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Meena Traders"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "Gupta Wholesale"), names.end());
  choose("Meena Traders");
  QDialog* asked = paymentDialog();
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(dialogText("payment-title"), "Money In");
  EXPECT_TRUE(inDialog<QLineEdit>(asked, "payment-amount")->hasFocus());
  QTest::keyClicks(inDialog<QLineEdit>(asked, "payment-amount"), "100");
  QTest::keyClick(inDialog<QLineEdit>(asked, "payment-amount"), Qt::Key_Escape);
  letItSettle();
  EXPECT_EQ(paymentDialog(), nullptr);
  EXPECT_TRUE(payments("in", meena).empty());
  EXPECT_EQ(barText(), "");
  EXPECT_EQ(where(), "/");

  // F4 lists the suppliers.
  QApplication::setActiveWindow(root.get());
  QTest::keyClick(root.get(), Qt::Key_F4);
  letItSettle();
  ASSERT_NE(dialog("party-choice"), nullptr);
  const auto suppliers = chooserNames();
  EXPECT_NE(std::find(suppliers.begin(), suppliers.end(), "Gupta Wholesale"), suppliers.end());
  EXPECT_EQ(std::find(suppliers.begin(), suppliers.end(), "Meena Traders"), suppliers.end());
  press("party-cancel");
  EXPECT_EQ(paymentDialog(), nullptr);
}

// The dialog from the keyboard alone: Tab goes down the fields as they
// stand, Space opens the discount, the arrows choose the mode, Enter saves.
TEST_F(PaymentDialogTest, TheDialogIsFilledFromTheKeyboard) {
  const std::string meena = customer();
  const std::string bill = creditBill(meena, 30000, "2026-04-01");
  open("/bill/" + bill);
  press("bill-payment");
  QDialog* asked = paymentDialog();
  ASSERT_NE(asked, nullptr);
  auto* amount = inDialog<QLineEdit>(asked, "payment-amount");
  ASSERT_TRUE(amount->hasFocus());
  EXPECT_EQ(amount->selectedText().toStdString(), "300");  // typing replaces the proposed due
  QTest::keyClicks(amount, "250");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "payment-add-discount");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  letItSettle();
  auto* discount = inDialog<QLineEdit>(asked, "payment-discount");
  ASSERT_NE(discount, nullptr);
  EXPECT_TRUE(discount->hasFocus());
  QTest::keyClicks(discount, "50");
  QTest::keyClick(discount, Qt::Key_Tab);
  QWidget* mode = QApplication::focusWidget();
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(mode->objectName() == "payment-mode" || mode->parent()->objectName() == "payment-mode")
      << mode->objectName().toStdString();
  QTest::keyClick(mode, Qt::Key_Right);
  letItSettle();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "payment-date");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "payment-note");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  letItSettle();
  EXPECT_EQ(paymentDialog(), nullptr);
  const auto saved = payments("in", meena);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved.front().payment.amountPaise, 25000);
  EXPECT_EQ(saved.front().payment.discountPaise, 5000);
  EXPECT_EQ(saved.front().payment.mode, "upi");
  EXPECT_EQ(dueOf(bill), 0);  // money and discount settle the bill
}

// A refusal of the books shows over the dialog, which keeps what was typed.
TEST_F(PaymentDialogTest, ARefusedPaymentKeepsTheDialogOpenWithItsSentence) {
  const std::string meena = customer();
  const std::string bill = creditBill(meena, 30000, "2026-04-01");
  books().settings().closeBooks(std::string("2026-04-30"));
  open("/bill/" + bill);
  press("bill-payment");
  pressInDialog("payment-save");
  QDialog* asked = paymentDialog();
  ASSERT_NE(asked, nullptr);
  std::string said;
  for (auto* bar : asked->findChildren<ui::MessageBar*>()) {
    if (bar->isVisible()) said = bar->text().toStdString();
  }
  EXPECT_EQ(said.rfind("The books are closed up to ", 0), 0u) << said;
  EXPECT_EQ(inDialog<QLineEdit>(asked, "payment-amount")->text().toStdString(), "300");
  EXPECT_TRUE(payments("in", meena).empty());
  EXPECT_EQ(dueOf(bill), 30000);
  pressInDialog("payment-cancel");
  EXPECT_EQ(paymentDialog(), nullptr);
}

// A user who may not collect gets no F3; one who may not pay out no F4.
TEST_F(PaymentDialogTest, TheKeysFollowTheRightsOfTheirLists) {
  signInAs({"purchases"}, nullptr);
  open("/");
  QTest::keyClick(root.get(), Qt::Key_F3);
  letItSettle();
  EXPECT_EQ(dialog("party-choice"), nullptr);
  QTest::keyClick(root.get(), Qt::Key_F4);
  letItSettle();
  EXPECT_NE(dialog("party-choice"), nullptr);
}

}  // namespace
}  // namespace tamvio::features::testing
