/*
 * Posts payments, expenses, staff payments, money movements and opening balances, and compares
 * each journal with its full text. Small builders fill in the documents, and a table of functions
 * and expected strings is run by one loop, which also requires that no stock moves. Cancellations
 * appear beside their events, with the sides swapped and a date of their own. Two further tests
 * cover what must be refused: a transfer within one account and figures beyond the safe integer
 * range.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/int_math.h"
#include "domain/posting/posting_rules.h"
#include "posting_text.h"

namespace tamvio::domain::posting {
namespace {

using rendered::journalText;

// Discount, TDS and TCS default to zero, and zero lines are dropped, so a plain payment is
// expected to show only the money account and receivables.
PaymentDoc payment(PaymentDirection direction, PaymentMode mode, std::int64_t amount, std::int64_t discount = 0,
                   std::int64_t tds = 0, std::int64_t tcs = 0) {
  return PaymentDoc{"PAY-1", "p1", direction, mode, amount, "2024-04-01", discount, std::nullopt, tds, tcs};
}

// A correction passes no from-account, and its amount may be negative. Both ids are optional, and
// a missing one means the main cash or bank account.
MoneyMovementDoc movement(MoneyMovementKind kind, std::optional<AccountCode> from, std::optional<std::string> fromId,
                          AccountCode to, std::optional<std::string> toId, std::int64_t amount) {
  return MoneyMovementDoc{"MM-1", kind, from, std::move(fromId), to, std::move(toId), amount, "2024-04-01"};
}

struct MoneyCase {
  std::string label;
  std::function<Posting()> post;
  std::string journal;
};

TEST(PostingRulesMoney, EachMoneyEvent) {
  using D = PaymentDirection;
  using M = PaymentMode;
  // In the formula quoted below, s is 1 for money coming in and -1 for money going out. The
  // receipt of 900 with TDS 80 and TCS 20 gives -900 - 80 - 20 = -1000, a credit of 1000. The
  // outward payment of 90 with TDS 10 gives 90 - 10 = 80, a debit. The payment mode picks the
  // account: cash goes to cash, upi and bank go to bank.
  const std::vector<MoneyCase> cases{
      {"receipt with discount", [] { return PostingRules::payment(payment(D::inward, M::cash, 900, 100)); },
       "payment 2024-04-01 pay-1: Dr cash 900, Dr discount_given 100, Cr receivables(p1) 1000"},
      {"payment with discount", [] { return PostingRules::payment(payment(D::outward, M::cash, 900, 100)); },
       "payment 2024-04-01 pay-1: Cr cash 900, Cr discount_received 100, Dr receivables(p1) 1000"},
      {"inward upi goes to bank", [] { return PostingRules::payment(payment(D::inward, M::upi, 500)); },
       "payment 2024-04-01 pay-1: Dr bank 500, Cr receivables(p1) 500"},
      {"receipt less TDS and TCS", [] { return PostingRules::payment(payment(D::inward, M::bank, 900, 0, 80, 20)); },
       "payment 2024-04-01 pay-1: Dr bank 900, Dr tds_receivable 80, Dr tcs_paid 20, Cr receivables(p1) 1000"},
      // The formula: receivables = -s x (amount + discount) - TDS - TCS.
      {"outward payment with TDS", [] { return PostingRules::payment(payment(D::outward, M::bank, 90, 0, 10)); },
       "payment 2024-04-01 pay-1: Cr bank 90, Dr tds_receivable 10, Dr receivables(p1) 80"},
      {"outward payment with TCS", [] { return PostingRules::payment(payment(D::outward, M::cash, 90, 0, 0, 10)); },
       "payment 2024-04-01 pay-1: Cr cash 90, Dr tcs_paid 10, Dr receivables(p1) 80"},
      {"payment into a money account",
       [] {
         PaymentDoc doc = payment(D::inward, M::bank, 500);
         // The money account is shown on the bank entry only; the receivables entry carries the
         // party instead.
         doc.moneyAccountId = "HDFC";
         return PostingRules::payment(doc);
       },
       "payment 2024-04-01 pay-1: Dr bank[HDFC] 500, Cr receivables(p1) 500"},
      {"zero payment", [] { return PostingRules::payment(payment(D::inward, M::cash, 0)); }, "no journal"},
      {"receipt cancelled",
       [] { return PostingRules::paymentCancelled(payment(D::inward, M::cash, 900, 100), "2024-04-09"); },
       "payment_cancel 2024-04-09 pay-1: Cr cash 900, Cr discount_given 100, Dr receivables(p1) 1000"},
      {"expense", [] { return PostingRules::expense({"EXP-1", PaymentMode::upi, 750, "2024-04-01", "acc"}); },
       "expense 2024-04-01 exp-1: Dr expenses 750, Cr bank[acc] 750"},
      {"expense cancelled",
       [] { return PostingRules::expenseCancelled({"EXP-1", PaymentMode::cash, 750, "2024-04-01", {}}, "2024-04-02"); },
       "expense_cancel 2024-04-02 exp-1: Cr expenses 750, Dr cash 750"},
      {"staff advance",
       [] {
         // An advance is debited to staff_advance and not to salary, so that a later salary can be
         // set off against it.
         return PostingRules::staffPayment(
             {"SP-1", StaffPaymentKind::advance, PaymentMode::cash, 3000, 0, "2024-04-01", std::nullopt});
       },
       "staff_payment 2024-04-01 sp-1: Dr staff_advance 3000, Cr cash 3000"},
      {"salary with advance deducted",
       [] {
         // The salary cost is the cash paid plus the advance deducted: 10000 + 2000 = 12000.
         // Crediting staff_advance lowers what the employee still owes.
         return PostingRules::staffPayment(
             {"SP-2", StaffPaymentKind::salary, PaymentMode::cash, 10000, 2000, "2024-04-30", std::nullopt});
       },
       "staff_payment 2024-04-30 sp-2: Dr salary 12000, Cr cash 10000, Cr staff_advance 2000"},
      {"salary without advance",
       [] {
         // With nothing deducted the staff_advance line is zero and drops out, leaving two
         // entries.
         return PostingRules::staffPayment(
             {"SP-3", StaffPaymentKind::salary, PaymentMode::bank, 10000, 0, "2024-04-30", "acc"});
       },
       "staff_payment 2024-04-30 sp-3: Dr salary 10000, Cr bank[acc] 10000"},
      {"salary cancelled",
       [] {
         // The document keeps its own date, 2024-04-30, but the journal takes the cancellation
         // date, 2024-05-01.
         return PostingRules::staffPaymentCancelled(
             {"SP-2", StaffPaymentKind::salary, PaymentMode::cash, 10000, 2000, "2024-04-30", std::nullopt},
             "2024-05-01");
       },
       "staff_payment_cancel 2024-05-01 sp-2: Cr salary 12000, Dr cash 10000, Dr staff_advance 2000"},
      {"transfer from main cash to a bank account",
       [] {
         // The from-account is credited and comes first, then the to-account is debited with the
         // same amount.
         return PostingRules::moneyMovement(movement(MoneyMovementKind::transfer, AccountCode::cash, std::nullopt,
                                                     AccountCode::bank, "acc", 5000));
       },
       "money_movement 2024-04-01 mm-1: Cr cash 5000, Dr bank[acc] 5000"},
      {"transfer between two cash accounts",
       [] {
         // Both lines are on the cash account, and only the money accounts "a" and "b" keep their
         // entry ids apart.
         return PostingRules::moneyMovement(
             movement(MoneyMovementKind::transfer, AccountCode::cash, "a", AccountCode::cash, "b", 5000));
       },
       "money_movement 2024-04-01 mm-1: Cr cash[a] 5000, Dr cash[b] 5000"},
      {"transfer cancelled",
       [] {
         return PostingRules::moneyMovementCancelled(movement(MoneyMovementKind::transfer, AccountCode::cash,
                                                              std::nullopt, AccountCode::bank, "acc", 5000),
                                                     "2024-04-02");
       },
       "money_movement_cancel 2024-04-02 mm-1: Dr cash 5000, Cr bank[acc] 5000"},
      {"correction lowering a bank account",
       [] {
         // A correction posts its signed amount on the to-account and the opposite on
         // balance_correction, so -500 credits the bank and debits the correction account.
         return PostingRules::moneyMovement(
             movement(MoneyMovementKind::correction, std::nullopt, std::nullopt, AccountCode::bank, "acc", -500));
       },
       "money_movement 2024-04-01 mm-1: Cr bank[acc] 500, Dr balance_correction 500"},
      {"correction raising main cash",
       [] {
         return PostingRules::moneyMovement(
             movement(MoneyMovementKind::correction, std::nullopt, std::nullopt, AccountCode::cash, std::nullopt, 300));
       },
       "money_movement 2024-04-01 mm-1: Dr cash 300, Cr balance_correction 300"},
      {"transfer without a from-account posts as a correction",
       [] {
         // The missing from-account decides here, not the kind: balance_correction takes the other
         // side, just as for a real correction.
         return PostingRules::moneyMovement(
             movement(MoneyMovementKind::transfer, std::nullopt, std::nullopt, AccountCode::cash, std::nullopt, 300));
       },
       "money_movement 2024-04-01 mm-1: Dr cash 300, Cr balance_correction 300"},
      {"money account opening",
       [] { return PostingRules::moneyAccountOpening("ACC-1", AccountCode::bank, 100000, "2024-04-01"); },
       "opening 2024-04-01 acc-1: Dr bank[ACC-1] 100000, Cr opening_equity 100000"},
      {"party that the business owes",
       [] { return PostingRules::partyOpeningBalance("P-9", -2500, "2024-04-01"); },
       "opening 2024-04-01 p-9: Cr receivables(P-9) 2500, Dr opening_equity 2500"},
  };
  // Source ids are expected in lower case, ACC-1 as acc-1, while party and money account ids keep
  // their case, as in bank[ACC-1] and receivables(P-9).
  for (const MoneyCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Posting posting = c.post();
    EXPECT_EQ(journalText(posting.journal), c.journal);
    EXPECT_TRUE(posting.stockMovements.empty());
  }
}

TEST(PostingRulesMoney, TransferWithinOneAccountIsRefused) {
  // Its two lines would share one entry id: one row would be dropped when
  // stored and the stored journal would not balance.
  const std::vector<MoneyMovementDoc> same{
      movement(MoneyMovementKind::transfer, AccountCode::cash, std::nullopt, AccountCode::cash, std::nullopt, 100),
      movement(MoneyMovementKind::transfer, AccountCode::bank, "acc", AccountCode::bank, "acc", 100),
      movement(MoneyMovementKind::transfer, AccountCode::bank, "ACC", AccountCode::bank, "acc", 100),
  };
  // The three documents cover no money account on either side, the same id on both, and ids that
  // differ only in case, which count as the same account.
  for (const MoneyMovementDoc& doc : same) {
    SCOPED_TRACE(doc.fromMoneyAccountId.value_or("main"));
    try {
      // The exception is caught by hand to look at its message. Only std::invalid_argument is
      // accepted, not the broader std::logic_error that journal() is tested to throw for two lines
      // on one account.
      PostingRules::moneyMovement(doc);
      FAIL() << "a transfer within one account was posted";
    } catch (const std::invalid_argument& error) {
      // Ties the test to part of the message, so a std::invalid_argument thrown for some other
      // reason does not pass.
      EXPECT_NE(std::string(error.what()).find("two different accounts"), std::string::npos) << error.what();
    }
    // The cancellation has to refuse the same document, since its two lines would clash in the
    // same way.
    EXPECT_THROW(PostingRules::moneyMovementCancelled(doc, "2024-04-02"), std::invalid_argument);
  }
}

TEST(PostingRulesMoney, FiguresBeyondTheSafeRangeOverflow) {
  // The amount alone is at the limit, and the discount of 1 pushes the receivables sum past it.
  // The rule must throw there and not wrap around or post a wrong figure.
  EXPECT_THROW(
      PostingRules::payment(payment(PaymentDirection::inward, PaymentMode::cash, core::IntMath::maxSafe, 1)),
      core::IntegerOverflow);
}

}  // namespace
}  // namespace tamvio::domain::posting
