// Properties of the posting rules over generated events: every journal
// balances with one side per entry and unique entry ids, a cancellation is the
// exact mirror of its event, and the same event always gives the same ids.
#include <gtest/gtest.h>

#include <set>

#include "domain/posting/bill_versions.h"
#include "domain/posting/journal_builder.h"
#include "domain/posting/posting_rules.h"

namespace tamvio::domain::posting {
namespace {

// A fixed-seed generator (splitmix64): the same events on every run.
class Events {
public:
  // Both ends are included, so between(-49, 50) has 100 possible values. The offset is taken from
  // an unsigned remainder and then added to low, which lets low be negative. high must not be
  // below low: one less would make the divisor zero.
  std::int64_t between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(high - low + 1));
  }
  // Draws from 1 to 100, so chance(30) holds for the 30 values 1 to 30.
  bool chance(int percent) { return between(1, 100) <= percent; }
  // Numbers can repeat, even within one bill. The movement checks compare rows by position and do
  // not need line ids to be unique.
  std::string id(const char* prefix) { return std::string(prefix) + std::to_string(between(0, 99999)); }
  std::optional<std::string> maybeId(const char* prefix) {
    return chance(50) ? std::optional(id(prefix)) : std::nullopt;
  }

  InvoiceDoc bill() {
    InvoiceDoc doc;
    doc.id = id("BILL-");
    // About half the bills have no party, so the rules also run with an empty party on the
    // receivables line.
    doc.partyId = maybeId("party-");
    // Days 10 to 28 have two digits and exist in the month, so the date needs no padding.
    doc.billDate = "2024-04-" + std::to_string(between(10, 28));
    doc.subtotalPaise = between(0, 10'000'000);
    // A bill has either two equal halves of local tax or one interstate tax, never both, so both
    // sets of tax lines get posted.
    if (chance(50)) {
      doc.cgstPaise = doc.sgstPaise = between(0, 900'000);
    } else {
      doc.igstPaise = between(0, 1'800'000);
    }
    doc.roundOffPaise = between(-49, 50);
    // Must come after the other figures are drawn, because posting refuses a bill whose total
    // differs from its parts. A subtotal of 1000 with tax of 90 + 90 and a round-off of -30 gives
    // 1150.
    doc.totalPaise = doc.subtotalPaise + doc.cgstPaise + doc.sgstPaise + doc.igstPaise + doc.roundOffPaise;
    const std::int64_t lines = between(0, 5);
    for (std::int64_t i = 0; i < lines; ++i) {
      // Elements in braces are evaluated left to right, so the draws happen in a fixed order and
      // the data stays the same across compilers. Arguments of an ordinary call would not promise
      // that. Lines without an item and lines that move no stock are mixed in.
      doc.lines.push_back({id("line-"), maybeId("item-"), chance(80), between(0, 50'000), maybeId("batch-"),
                           std::nullopt});
    }
    doc.godownId = maybeId("godown-");
    doc.firmId = maybeId("firm-");
    doc.taxInCost = chance(30);
    return doc;
  }

  PaymentDoc payment() {
    // Discount, TDS and TCS are drawn independently of the amount. No total has to be kept in
    // step, since the rule works out the receivables line from these figures.
    return PaymentDoc{id("PAY-"),
                      id("party-"),
                      chance(50) ? PaymentDirection::inward : PaymentDirection::outward,
                      static_cast<PaymentMode>(between(0, 2)),
                      between(0, 5'000'000),
                      "2024-05-01",
                      chance(30) ? between(0, 10'000) : 0,
                      maybeId("acc-"),
                      chance(30) ? between(0, 50'000) : 0,
                      chance(30) ? between(0, 50'000) : 0};
  }

  StaffPaymentDoc staffPayment() {
    // The deducted advance is drawn for both kinds, so an advance payment that carries such a
    // figure must post a balanced journal too.
    return StaffPaymentDoc{id("SP-"),
                           chance(50) ? StaffPaymentKind::advance : StaffPaymentKind::salary,
                           static_cast<PaymentMode>(between(0, 2)),
                           between(0, 5'000'000),
                           between(0, 100'000),
                           "2024-05-01",
                           maybeId("acc-")};
  }

  MoneyMovementDoc moneyMovement() {
    MoneyMovementDoc doc;
    doc.id = id("MM-");
    doc.kind = chance(60) ? MoneyMovementKind::transfer : MoneyMovementKind::correction;
    doc.toAccount = chance(50) ? AccountCode::cash : AccountCode::bank;
    doc.toMoneyAccountId = maybeId("acc-");
    doc.date = "2024-05-02";
    if (doc.kind == MoneyMovementKind::transfer) {
      // Only the money account is drawn again in the loop below. If the two accounts differ, the
      // first draw stands; if they are equal, it repeats until the money accounts differ, where
      // one missing and one set counts as different.
      doc.fromAccount = chance(50) ? AccountCode::cash : AccountCode::bank;
      // Never the same account twice: that is refused (tested apart).
      do doc.fromMoneyAccountId = maybeId("acc-");
      while (*doc.fromAccount == doc.toAccount && doc.fromMoneyAccountId == doc.toMoneyAccountId);
      doc.amountPaise = between(0, 5'000'000);
    } else {
      // A correction has no from-account, and its amount may be negative, which lowers the
      // to-account.
      doc.amountPaise = between(-5'000'000, 5'000'000);
    }
    return doc;
  }

private:
  std::uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ull;
    // The output is mixed from a copy, so the state itself only moves by the fixed step. Unsigned
    // arithmetic wraps by definition, so the overflow here is well defined.
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Each test makes its own Events from this seed, so its data does not depend on which tests ran
  // before. One more draw in any method shifts all the values drawn after it.
  std::uint64_t state_ = 20240401;
};

// Balanced, one side per entry, no entry id twice.
void expectSound(const Posting& posting) {
  // A posting without a journal is valid: a challan has none, and neither has an event whose lines
  // are all zero.
  if (!posting.journal) return;
  std::int64_t debits = 0, credits = 0;
  std::set<std::string> ids;
  for (const EntryDraft& entry : posting.journal->entries()) {
    EXPECT_TRUE((entry.debitPaise > 0) != (entry.creditPaise > 0)) << entry.id;
    // The check above would accept a debit of 500 with a credit of -500, so the signs are tested
    // separately.
    EXPECT_GE(entry.debitPaise, 0);
    EXPECT_GE(entry.creditPaise, 0);
    debits += entry.debitPaise;
    credits += entry.creditPaise;
    EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
  }
  EXPECT_EQ(debits, credits);
}

// The cancellation holds the event's entries with the sides swapped, and the
// event's movements with the quantities negated, under ids of its own.
void expectMirrored(const Posting& event, const Posting& cancel) {
  // Stops this helper before either journal is dereferenced when only one of them exists.
  ASSERT_EQ(event.journal.has_value(), cancel.journal.has_value());
  if (event.journal) {
    const auto& done = event.journal->entries();
    const auto& undone = cancel.journal->entries();
    ASSERT_EQ(done.size(), undone.size());
    // Entries are compared by position, so a cancellation must keep the order of its event as well
    // as the accounts.
    for (std::size_t i = 0; i < done.size(); ++i) {
      EXPECT_EQ(done[i].account, undone[i].account);
      EXPECT_EQ(done[i].partyId, undone[i].partyId);
      EXPECT_EQ(done[i].moneyAccountId, undone[i].moneyAccountId);
      EXPECT_EQ(done[i].debitPaise, undone[i].creditPaise);
      EXPECT_EQ(done[i].creditPaise, undone[i].debitPaise);
      EXPECT_NE(done[i].id, undone[i].id);
    }
    // The shared source id ties the cancellation to its document, while the source type keeps the
    // two sets of ids apart.
    EXPECT_EQ(event.journal->sourceId(), cancel.journal->sourceId());
  }
  ASSERT_EQ(event.stockMovements.size(), cancel.stockMovements.size());
  for (std::size_t i = 0; i < event.stockMovements.size(); ++i) {
    EXPECT_EQ(event.stockMovements[i].qtyDeltaMilli, -cancel.stockMovements[i].qtyDeltaMilli);
    EXPECT_EQ(event.stockMovements[i].sourceId, cancel.stockMovements[i].sourceId);
    EXPECT_NE(event.stockMovements[i].id, cancel.stockMovements[i].id);
  }
}

// Posting twice gives the same rows, and a later version balances too.
template <class Rule>
Posting postChecked(Rule rule) {
  const Posting first = rule();
  // Compares complete postings, ids included, so a rule that used a clock, a counter or a random
  // id would fail here.
  EXPECT_EQ(rule(), first);
  expectSound(first);
  // Version 2 is checked only for being sound; it is not compared with the first posting.
  expectSound(BillVersions::versioned(first, 2));
  return first;
}

TEST(PostingProperties, GeneratedBills) {
  Events events;
  for (int round = 0; round < 400; ++round) {
    const InvoiceDoc doc = events.bill();
    SCOPED_TRACE(doc.id);
    const std::string later = "2024-05-15";
    // The same generated bill goes through the sale, purchase, note and challan rules, so both
    // signs of round-off and tax reach every one of them.
    expectMirrored(postChecked([&] { return PostingRules::invoiceFinalized(doc); }),
                   postChecked([&] { return PostingRules::invoiceCancelled(doc, later); }));
    expectMirrored(postChecked([&] { return PostingRules::creditNote(doc); }),
                   postChecked([&] { return PostingRules::creditNoteCancelled(doc, later); }));
    expectMirrored(postChecked([&] { return PostingRules::purchaseFinalized(doc); }),
                   postChecked([&] { return PostingRules::purchaseCancelled(doc, later); }));
    expectMirrored(postChecked([&] { return PostingRules::debitNote(doc); }),
                   postChecked([&] { return PostingRules::debitNoteCancelled(doc, later); }));
    expectMirrored(postChecked([&] { return PostingRules::challanIssued(doc); }),
                   postChecked([&] { return PostingRules::challanCancelled(doc, later); }));
    const std::int64_t amount = events.between(-10, 100'000);
    // Takes a rule together with its cancellation. The ASSERT lines return from this lambda only,
    // so a failure for one charge does not keep the next one from running.
    auto charge = [&](auto rule, auto cancelRule) {
      const auto done = rule("bill", "party", "2024-05-01", amount);
      const auto undone = cancelRule("bill", "party", "2024-05-02", amount);
      // An amount below 1 gives no posting on either side. Both checks use the same condition, so
      // once done holds a value, undone can be dereferenced too.
      ASSERT_EQ(done.has_value(), amount >= 1);
      ASSERT_EQ(undone.has_value(), amount >= 1);
      if (done) {
        expectSound(*done);
        expectMirrored(*done, *undone);
      }
    };
    charge(PostingRules::tds, PostingRules::tdsCancelled);
    charge(PostingRules::tcs, PostingRules::tcsCancelled);
    charge(PostingRules::commission, PostingRules::commissionCancelled);
  }
}

TEST(PostingProperties, GeneratedMoneyEvents) {
  Events events;
  for (int round = 0; round < 400; ++round) {
    const PaymentDoc pay = events.payment();
    const StaffPaymentDoc staff = events.staffPayment();
    const MoneyMovementDoc moved = events.moneyMovement();
    const ExpenseDoc spent{events.id("EXP-"), static_cast<PaymentMode>(events.between(0, 2)),
                           events.between(0, 1'000'000), "2024-05-01", events.maybeId("acc-")};
    SCOPED_TRACE(pay.id + " " + staff.id + " " + moved.id + " " + spent.id);
    const std::string later = "2024-05-20";
    expectMirrored(postChecked([&] { return PostingRules::payment(pay); }),
                   postChecked([&] { return PostingRules::paymentCancelled(pay, later); }));
    expectMirrored(postChecked([&] { return PostingRules::staffPayment(staff); }),
                   postChecked([&] { return PostingRules::staffPaymentCancelled(staff, later); }));
    expectMirrored(postChecked([&] { return PostingRules::moneyMovement(moved); }),
                   postChecked([&] { return PostingRules::moneyMovementCancelled(moved, later); }));
    expectMirrored(postChecked([&] { return PostingRules::expense(spent); }),
                   postChecked([&] { return PostingRules::expenseCancelled(spent, later); }));
    // Openings may have either sign. They are checked for repeatable ids and balance only, with no
    // cancellation to compare.
    const std::int64_t opening = events.between(-1'000'000, 1'000'000);
    postChecked([&] { return PostingRules::moneyAccountOpening("acc-1", AccountCode::cash, opening, "2024-04-01"); });
    postChecked([&] { return PostingRules::partyOpeningBalance("party-1", opening, "2024-04-01"); });
  }
}

TEST(PostingProperties, MirrorOfTheMirrorIsTheOriginal) {
  Events events;
  for (int round = 0; round < 200; ++round) {
    std::vector<AmountLine> lines;
    const std::int64_t count = events.between(0, 8);
    for (std::int64_t i = 0; i < count; ++i) {
      // These lines need not balance and may name an account twice. mirror() works on plain lines,
      // before journal() applies its checks. The cast does not check its value, so the upper bound
      // has to stay within the enumerators of AccountCode.
      lines.push_back({static_cast<AccountCode>(events.between(0, 21)), events.maybeId("party-"),
                       events.between(-1'000'000, 1'000'000), events.maybeId("acc-")});
    }
    EXPECT_EQ(mirror(mirror(lines)), lines);
  }
}

}  // namespace
}  // namespace tamvio::domain::posting
