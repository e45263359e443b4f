// The payment dialog's and the payment pages' rules apart from their
// widgets: the order bills are settled in, what an amount reaches, the lines
// under the list, the checked entry, the list rows and the page's fields.
#include <gtest/gtest.h>

#include "../english_texts.h"
#include "features/common/payments/payment_rules.h"
#include "features/payments/payments_rules.h"

namespace tamvio::features::payments {
namespace {

using testing::english;

// Checks the payment rules as plain calls on values, without widgets or a database. The first half
// follows a payment form from its open bills through ordering, ticking and sharing out the amount
// to the lines shown and the entry to be saved; the second half turns stored payments into list
// rows, rights and page fields. Amounts are in paise while typed and shown text is in rupees, so
// "150" means 15000. Ticks go by position in the ordered bills, not by the order in which the
// bills were handed over.
std::vector<OpenBill> threeBills() {
  // Handed over out of date order on purpose, and "b" and "c" share a date, so the expected order
  // also fixes how that tie ends.
  return {{"b", "INV-0002", "2026-04-05", 20000},
          {"a", "INV-0001", "2026-04-01", 10000},
          {"c", "INV-0003", "2026-04-05", 30000}};
}

std::vector<std::string> idsOf(const std::vector<OpenBill>& bills) {
  std::vector<std::string> ids;
  for (const auto& bill : bills) ids.push_back(bill.id);
  return ids;
}

TEST(PaymentRules, BillsAreSettledOldestFirstWithTheBillTakenForInFront) {
  EXPECT_EQ(idsOf(billsInOrder(threeBills(), std::nullopt)), (std::vector<std::string>{"a", "b", "c"}));
  // Only the chosen bill moves; the others keep their order by date behind it.
  EXPECT_EQ(idsOf(billsInOrder(threeBills(), std::string("c"))), (std::vector<std::string>{"c", "a", "b"}));
  // A bill that is not open (paid meanwhile) changes nothing.
  EXPECT_EQ(idsOf(billsInOrder(threeBills(), std::string("z"))), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(PaymentRules, EachTickedBillTakesItsDueOrWhatIsLeft) {
  const auto bills = billsInOrder(threeBills(), std::nullopt);  // a 100, b 200, c 300
  const struct {
    std::vector<bool> ticks;
    // The money to share out, in paise. With 25000 and all ticked, "a" takes 10000 and "b" the
    // remaining 15000 of its 20000. With 100000 on "a" and "c", 40000 is linked and the rest stays
    // unlinked.
    std::int64_t pool;
    // Bills that get nothing are left out instead of listed with 0, so an empty pool or no ticks
    // gives an empty result.
    LinkedAmounts linked;
  } cases[] = {
      {{true, true, true}, 5000, {{"a", 5000}}},
      {{true, true, true}, 25000, {{"a", 10000}, {"b", 15000}}},
      {{false, true, true}, 25000, {{"b", 20000}, {"c", 5000}}},
      {{true, false, true}, 100000, {{"a", 10000}, {"c", 30000}}},
      {{false, false, false}, 100000, {}},
      {{true, true, true}, 0, {}},
  };
  for (const auto& row : cases) EXPECT_EQ(settledBy(bills, row.ticks, row.pool), row.linked) << row.pool;
}

TEST(PaymentRules, TicksFollowTheAmountUntilTheUserTicksByHand) {
  PaymentForm form = PaymentForm::starting(true, threeBills(), std::nullopt, "2026-04-15");
  EXPECT_EQ(form.amountText, "");
  EXPECT_EQ(form.ticks, (std::vector<bool>{false, false, false}));
  // 15000 covers "a" and reaches 5000 into "b", so both are ticked; a part payment is enough for a
  // tick.
  form.typeAmount("150");
  EXPECT_EQ(form.ticks, (std::vector<bool>{true, true, false}));
  form.typeAmount("100");  // exactly the first bill
  EXPECT_EQ(form.ticks, (std::vector<bool>{true, false, false}));
  form.discountOpen = true;
  // One paisa more makes the pool 10001, which just reaches into the second bill.
  form.typeDiscount("0.01");  // the discount settles bills too
  EXPECT_EQ(form.ticks, (std::vector<bool>{true, true, false}));
  // From this tick on the amount no longer moves the ticks: one rupee would reach only the first
  // bill, yet all three stay ticked.
  form.tick(2, true);
  form.typeAmount("1");
  EXPECT_EQ(form.ticks, (std::vector<bool>{true, true, true}));
  // A closed discount field counts for nothing.
  form.discountOpen = false;
  // One rupee is 100 paise. The typed discount of one paisa would make it 101, but its field is
  // closed.
  EXPECT_EQ(form.poolPaise(), 100);
}

TEST(PaymentRules, ABillTakenForProposesItsDueAndTicksItAlone) {
  const PaymentForm form = PaymentForm::starting(false, threeBills(), std::string("c"), "2026-04-15");
  // Whole rupees are proposed without decimals; the 12305 paise further down keep theirs as
  // "123.05".
  EXPECT_EQ(form.amountText, "300");
  EXPECT_EQ(idsOf(form.bills).front(), "c");
  // The bill taken for was moved to the front, so the first tick is "c", the last of the three as
  // handed over.
  EXPECT_EQ(form.ticks, (std::vector<bool>{true, false, false}));
  const PaymentForm paise = PaymentForm::starting(true, {{"d", "INV-9", "2026-04-01", 12305}}, std::string("d"), "x");
  EXPECT_EQ(paise.amountText, "123.05");
}

TEST(PaymentRules, TheLinesSayWhatTheBillsSettleAndWhenThereAreNone) {
  PaymentForm form = PaymentForm::starting(true, threeBills(), std::nullopt, "2026-04-15");
  form.typeAmount("250");
  auto lines = paymentLines(english(), form);
  EXPECT_EQ(lines.billLines.front(), "INV-0001 · 01/04/2026 · ₹100.00 due");
  // The line appears only when the bills take less than the amount. Here "a" takes 100 and "b"
  // 150, so nothing is left to explain.
  EXPECT_FALSE(lines.settles);  // the two ticked bills take all 250
  EXPECT_FALSE(lines.oldBalance);
  // With "b" unticked by hand its share is not passed on to "c": only the 100 rupees of "a" are
  // settled out of 250.
  form.tick(1, false);
  lines = paymentLines(english(), form);
  EXPECT_EQ(lines.settles, std::optional<std::string>("Settles ₹100.00"));
  form.typeAmount("2000");
  // The ticks are in the user's hands since the untick above, so typing 2000 does not bring them
  // back and both are set here. The three dues then add up to 600.
  form.tick(1, true);
  form.tick(2, true);
  EXPECT_EQ(paymentLines(english(), form).settles, std::optional<std::string>("Settles ₹600.00"));

  // With no open bills the form says where the money goes instead of leaving an empty list
  // unexplained.
  const PaymentForm none = PaymentForm::starting(true, {}, std::nullopt, "2026-04-15");
  lines = paymentLines(english(), none);
  EXPECT_EQ(lines.oldBalance, std::optional<std::string>("No unpaid bills: this goes against the old balance."));
  EXPECT_TRUE(lines.billLines.empty());
  EXPECT_FALSE(lines.settles);
}

TEST(PaymentRules, TheEntryCarriesTheSettledBillsAndATrimmedNote) {
  PaymentForm form = PaymentForm::starting(true, threeBills(), std::nullopt, "2026-04-15");
  // Commas are dropped wherever they stand, so this reads as 150.50 rupees: 10000 paise for "a"
  // and 5050 for "b".
  form.typeAmount("1,50.50");
  form.chooseMode("upi");
  form.accountId = "acc-1";
  form.chooseMode("upi");  // the same mode keeps the account
  // A note of spaces alone trims to nothing and must be saved as no note, not as an empty one.
  form.note = "  ";
  const PaymentChecked checked = checkPayment(english(), form);
  // The entry is optional, so it has to be there before the comparison below reads it.
  ASSERT_TRUE(checked.entry);
  EXPECT_EQ(*checked.entry, (PaymentEntry{.amountPaise = 15050,
                                          .discountPaise = 0,
                                          .mode = "upi",
                                          .accountId = std::string("acc-1"),
                                          .date = "2026-04-15",
                                          .note = std::nullopt,
                                          .linked = {{"a", 10000}, {"b", 5050}}}));
  // Changing the mode drops the chosen account, which may not fit the new mode.
  form.chooseMode("bank");  // another kind of account
  EXPECT_FALSE(form.accountId);
}

}  // namespace
}  // namespace tamvio::features::payments

namespace tamvio::features::money {
namespace {

namespace repo = data::repositories;
using features::testing::english;

// Fixes the mode, amount and day so that tests vary only what they are about. No receipt number,
// account or maker is set; a test adds those it needs.
data::local::Payment paymentRow(std::string id, std::string direction, std::string status) {
  data::local::Payment payment;
  payment.id = std::move(id);
  payment.direction = std::move(direction);
  payment.status = std::move(status);
  payment.mode = "bank";
  payment.amountPaise = 123450;
  payment.paidOn = "2026-04-09";
  return payment;
}

TEST(MoneyRules, RowsNameThePartyOrAWalkInAndMarkCancelledOnes) {
  repo::PaymentSummary named{paymentRow("p1", "in", "active"), std::string("Meena")};
  // Only this row gets a number. The other's subtitle must close up without it, going straight
  // from the mode to "Cancelled".
  named.payment.receiptNumber = "R-7";
  const repo::PaymentSummary walkIn{paymentRow("p2", "in", "cancelled"), std::nullopt};
  const auto rows = moneyRows(english(), {named, walkIn});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].title, "Meena");
  EXPECT_EQ(rows[0].subtitle, "09/04/2026 · Bank · R-7");
  EXPECT_EQ(rows[0].amount, "₹1,234.50");
  EXPECT_FALSE(rows[0].cancelled);
  EXPECT_EQ(rows[1].title, "Walk-in customer");
  EXPECT_EQ(rows[1].subtitle, "09/04/2026 · Bank · Cancelled");
  EXPECT_TRUE(rows[1].cancelled);
}

TEST(MoneyRules, TheRightsOfEachDirection) {
  const struct {
    const char* direction;
    std::vector<std::string> rights;
    // Needed on top of the right: the last two cases hold the proper right and are still refused.
    bool canWrite;
    bool may;
  } cases[] = {
      {"in", {"billing"}, true, true},     {"in", {"collection"}, true, true}, {"in", {"purchases"}, true, false},
      {"in", {"reports"}, true, false},    {"out", {"purchases"}, true, true}, {"out", {"billing"}, true, false},
      {"out", {"purchases"}, false, false}, {"in", {"billing"}, false, false},
  };
  for (const auto& row : cases) {
    // The first right is printed to tell a failing case apart, so each case must list at least
    // one.
    EXPECT_EQ(mayChangeMoney(row.direction, row.canWrite, row.rights), row.may) << row.direction << row.rights.at(0);
  }
}

TEST(MoneyRules, ThePageOfAPaymentOutInTheBin) {
  repo::PaymentDetail detail;
  detail.payment = paymentRow("p9", "out", "deleted");
  detail.payment.accountId = "acc-2";
  detail.payment.receiptNumber = "V-3";
  detail.payment.createdByName = "Asha";
  detail.allocations = {{"PUR-0004", 123450}};
  // Runs alongside the allocations: the bill id here and the number and amount there together make
  // one settled row.
  detail.allocatedBills = {"bill-4"};
  // Both accounts are of kind "bank", so the page must find the payment's account by its id; going
  // by the mode alone could show the nameless one.
  const std::vector<repo::MoneyAccountBalance> accounts{
      {.accountId = std::nullopt, .kind = "bank"},
      {.accountId = std::string("acc-2"), .kind = "bank", .name = std::string("HDFC"), .last4 = std::string("1234")}};
  const PaymentPage page = paymentPage(english(), detail, accounts, true);
  EXPECT_EQ(page.status, std::optional<std::string>("In the Recycle bin"));
  EXPECT_EQ(page.heading, "Paid");
  EXPECT_EQ(page.party, "Walk-in customer");
  // Only fields with a value get a row: this payment has no note and no discount, so neither is
  // listed.
  EXPECT_EQ(page.fields, (std::vector<PaymentField>{{"payment-mode-value", "Paid by", "Bank"},
                                                    {"payment-account-value", "Account", "HDFC ••1234"},
                                                    {"payment-date-value", "Date", "09/04/2026"},
                                                    {"payment-receipt-value", "Voucher no.", "V-3"}}));
  EXPECT_EQ(page.madeBy, std::optional<std::string>("By Asha"));
  EXPECT_EQ(page.settled, (std::vector<SettledRow>{{0, "bill-4", "PUR-0004", "₹1,234.50"}}));
  // The last argument grants the right to change, so it is the "deleted" status alone that takes
  // both actions away.
  EXPECT_FALSE(page.mayCancel);
  EXPECT_FALSE(page.mayDelete);
  // Only an active payment is cancelled or binned, and only with the rights.
  detail.payment.status = "cancelled";
  EXPECT_FALSE(paymentPage(english(), detail, accounts, true).mayDelete);
  EXPECT_FALSE(paymentPage(english(), detail, accounts, true).mayCancel);
  detail.payment.status = "active";
  EXPECT_TRUE(paymentPage(english(), detail, accounts, true).mayCancel);
  EXPECT_TRUE(paymentPage(english(), detail, accounts, true).mayDelete);
  // The reverse case: the payment is active, but without the right neither action is offered.
  EXPECT_FALSE(paymentPage(english(), detail, accounts, false).mayCancel);
  EXPECT_FALSE(paymentPage(english(), detail, accounts, false).mayDelete);
  // The file name comes from the day paid, not from the voucher number "V-3".
  EXPECT_EQ(receiptFileName(detail.payment), "receipt-2026-04-09.pdf");
}

}  // namespace
}  // namespace tamvio::features::money
