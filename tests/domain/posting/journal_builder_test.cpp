/*
 * Checks how stored code strings map to enum values, and how journal() turns signed amount lines
 * into a balanced draft. A line carries an account, an optional party, a signed amount in paise
 * and an optional money account; a positive amount becomes a debit and a negative one a credit.
 * Several results are compared through journalText, so one string covers source type, date, source
 * id, sides and order. The remaining tests hold the rules that stored rows depend on: ids that
 * come out the same each time, sides that cancel out and no two entries under one id.
 */
#include "domain/posting/journal_builder.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/deterministic_id.h"
#include "domain/posting/payment_mode.h"
#include "posting_text.h"

namespace tamvio::domain::posting {
namespace {

using rendered::journalText;

TEST(StoredCodes, AccountsReadBackWithTheirKinds) {
  struct Row {
    const char* code;
    AccountCode account;
    AccountKind kind;
  };
  const std::vector<Row> rows{
      {"cash", AccountCode::cash, AccountKind::asset},
      {"receivables", AccountCode::receivables, AccountKind::asset},
      {"sales", AccountCode::sales, AccountKind::income},
      {"gst_out_cgst", AccountCode::gstOutCgst, AccountKind::liability},
      {"round_off", AccountCode::roundOff, AccountKind::expense},
      {"gst_in_igst", AccountCode::gstInIgst, AccountKind::asset},
      {"opening_equity", AccountCode::openingEquity, AccountKind::equity},
      {"discount_received", AccountCode::discountReceived, AccountKind::income},
      {"balance_correction", AccountCode::balanceCorrection, AccountKind::expense},
      {"tcs_paid", AccountCode::tcsPaid, AccountKind::asset},
  };
  // Reads and writes each code, so a string changed in one direction alone would fail here.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(from<AccountCode>(row.code), row.account);
    EXPECT_EQ(code(row.account), row.code);
    EXPECT_EQ(kindOf(row.account), row.kind);
  }
  // Every account's code reads back as itself.
  for (std::string_view text : StoredCodes<AccountCode>::table.codes()) EXPECT_EQ(code(from<AccountCode>(text)), text);
}

TEST(StoredCodes, SmallEnumsAndWrittenOnlyCodes) {
  EXPECT_EQ(from<PaymentDirection>("in"), PaymentDirection::inward);
  EXPECT_EQ(from<PaymentDirection>("out"), PaymentDirection::outward);
  EXPECT_EQ(from<PaymentMode>("upi"), PaymentMode::upi);
  EXPECT_EQ(from<StaffPaymentKind>("salary"), StaffPaymentKind::salary);
  EXPECT_EQ(from<MoneyMovementKind>("correction"), MoneyMovementKind::correction);
  EXPECT_EQ(code(SourceType::moneyMovementCancel), "money_movement_cancel");
  EXPECT_EQ(code(SourceType::opening), "opening");
  EXPECT_EQ(code(StockKind::transferInCancel), "transfer_in_cancel");
  EXPECT_EQ(code(StockKind::containerIn), "container_in");
}

TEST(StoredCodes, UnknownCodeIsNoElement) {
  // The lookup is exact: the stored code is "in", and neither the enumerator's name "inward" nor
  // another case nor a leading space is accepted in its place.
  for (const char* text : {"inward", "IN", "", " in"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(from<PaymentDirection>(text), NoElement);
  }
  EXPECT_THROW(from<AccountCode>("Cash"), NoElement);
  EXPECT_THROW(from<PaymentMode>("card"), NoElement);
}

TEST(JournalBuilder, SkipsZeroLinesAndGivesNothingForAllZero) {
  // With nothing left to post the result is an empty optional, not a journal without entries, so
  // callers must test it before use.
  EXPECT_FALSE(journal(SourceType::payment, "p1", "2024-04-01",
                       {{AccountCode::cash, std::nullopt, 0, std::nullopt},
                        {AccountCode::receivables, std::string("party"), 0, std::nullopt}}));
  EXPECT_FALSE(journal(SourceType::payment, "p1", "2024-04-01", {}));

  // The zero line between the other two is dropped and the order of the rest is kept: 500, 0, -500
  // gives two entries.
  const auto built = journal(SourceType::payment, "p1", "2024-04-01",
                             {{AccountCode::cash, std::nullopt, 500, std::nullopt},
                              {AccountCode::discountGiven, std::nullopt, 0, std::nullopt},
                              {AccountCode::receivables, std::string("party"), -500, std::nullopt}});
  EXPECT_EQ(journalText(built), "payment 2024-04-01 p1: Dr cash 500, Cr receivables(party) 500");
}

TEST(JournalBuilder, SidesAndMirror) {
  const std::vector<AmountLine> lines{{AccountCode::expenses, std::nullopt, 500, std::nullopt},
                                      {AccountCode::bank, std::nullopt, -500, std::string("acc")}};
  const auto built = journal(SourceType::expense, "e1", "2024-04-01", lines);
  ASSERT_TRUE(built);
  // The line of -500 is stored as credit 500 with debit 0; the sign moves into the choice of side.
  const EntryDraft& credit = built->entries()[1];
  EXPECT_EQ(credit.debitPaise, 0);
  EXPECT_EQ(credit.creditPaise, 500);
  EXPECT_EQ(credit.moneyAccountId, "acc");

  // mirror() negates the amounts and leaves the order alone, so the cancellation lists the same
  // accounts with the sides swapped.
  const auto mirrored = journal(SourceType::expenseCancel, "e1", "2024-04-02", mirror(lines));
  EXPECT_EQ(journalText(mirrored), "expense_cancel 2024-04-02 e1: Cr expenses 500, Dr bank[acc] 500");
  EXPECT_EQ(mirror(mirror(lines)), lines);
}

TEST(JournalBuilder, EntryIdsFollowJournalAccountAndMoneyAccountOnly) {
  const auto built = journal(SourceType::moneyMovement, "m1", "2024-04-01",
                             {{AccountCode::cash, std::nullopt, -700, std::string("A")},
                              {AccountCode::cash, std::nullopt, 700, std::nullopt}});
  ASSERT_TRUE(built);
  // The journal id is built from the source type's stored code and the source id, and each entry
  // id builds on that journal id. Changing a stored code would therefore change the ids as well.
  const std::string journalId = core::DeterministicId::journal("money_movement", "m1");
  EXPECT_EQ(built->id(), journalId);
  // The line was given "A" and the expected id uses "a": letter case in a money account does not
  // make a second entry id.
  EXPECT_EQ(built->entries()[0].id, core::DeterministicId::entry(journalId, "cash", std::string("a")));
  // A line without a money account gets an id of its own, which is why two cash lines can stand in
  // one journal.
  EXPECT_EQ(built->entries()[1].id, core::DeterministicId::entry(journalId, "cash", std::nullopt));
  EXPECT_NE(built->entries()[0].id, built->entries()[1].id);

  // The party and the amount do not enter the id.
  const auto other = journal(SourceType::moneyMovement, "m1", "2024-04-09",
                             {{AccountCode::cash, std::string("someone"), -1, std::string("a")},
                              {AccountCode::cash, std::nullopt, 1, std::nullopt}});
  // The dates differ too, 2024-04-09 against 2024-04-01, so the date has no part in the id either.
  EXPECT_EQ(other->entries()[0].id, built->entries()[0].id);
}

TEST(JournalBuilder, SourceIdStoredInLowerCaseWithTheSameJournalId) {
  const std::vector<AmountLine> lines{{AccountCode::cash, std::nullopt, 1, std::nullopt},
                                      {AccountCode::sales, std::nullopt, -1, std::nullopt}};
  const auto upper = journal(SourceType::invoice, "INV-AB12", "2024-04-01", lines);
  const auto lower = journal(SourceType::invoice, "inv-ab12", "2024-04-01", lines);
  EXPECT_EQ(upper->sourceId(), "inv-ab12");
  EXPECT_EQ(upper->id(), lower->id());
  // The whole drafts are equal, so two spellings of one source id cannot give two different
  // journals for one document.
  EXPECT_EQ(*upper, *lower);
}

TEST(JournalBuilder, UnbalancedLinesFailWithTheReasonCode) {
  // A try block is used because the test reads reason() and what(). Debits of 1180 against credits
  // of 1000 leave 180 open.
  try {
    journal(SourceType::invoice, "i1", "2024-04-01",
            {{AccountCode::receivables, std::nullopt, 1180, std::nullopt},
             {AccountCode::sales, std::nullopt, -1000, std::nullopt}});
    FAIL() << "an unbalanced journal was built";
  } catch (const JournalUnbalanced& error) {
    EXPECT_EQ(error.reason(), "journal_unbalanced");
    EXPECT_STREQ(error.what(), "journal_unbalanced");
  }
  // A draft without entries is refused even though both its sides sum to zero, so journal() has to
  // return nothing for empty lines before it builds one.
  EXPECT_THROW(JournalDraft("j", "2024-04-01", SourceType::invoice, "i1", {}), JournalUnbalanced);
}

// The two lines add up to zero, so the balance check alone would let them pass; "acc" and "ACC"
// count as the same money account.
TEST(JournalBuilder, TwoLinesForOneAccountAndMoneyAccountAreRefused) {
  // Both would get one entry id, and insert-or-ignore would drop one of them.
  EXPECT_THROW(journal(SourceType::moneyMovement, "m1", "2024-04-01",
                       {{AccountCode::bank, std::nullopt, -100, std::string("acc")},
                        {AccountCode::bank, std::nullopt, 100, std::string("ACC")}}),
               std::logic_error);
}

}  // namespace
}  // namespace tamvio::domain::posting
