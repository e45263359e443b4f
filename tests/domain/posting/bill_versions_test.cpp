/*
 * Checks how the ids of a posting change when a document is posted again under a later version,
 * and that the ids can be worked out from kind, document id and line ids without the posting
 * itself. The expected values come from real PostingRules postings, so the id lists in
 * BillVersions must follow whenever those rules gain, lose or reorder a journal or a movement.
 */
#include "domain/posting/bill_versions.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/deterministic_id.h"
#include "domain/posting/posting_rules.h"

namespace tamvio::domain::posting {
namespace {

using core::DeterministicId;

// The amounts add up, 1000 + 90 + 90 = 1180. Two lines are used so that the order of movement ids
// is tested too.
InvoiceDoc sale() {
  InvoiceDoc doc;
  doc.id = "INV-1";
  doc.partyId = "p1";
  doc.billDate = "2024-04-01";
  doc.subtotalPaise = 1000;
  doc.cgstPaise = doc.sgstPaise = 90;
  doc.totalPaise = 1180;
  doc.lines = {{"L1", "i1", true, 2000, std::nullopt, std::nullopt},
               {"L2", "i2", true, 1000, std::nullopt, std::nullopt}};
  return doc;
}

// Version 1, and 0 as well, must return the posting untouched, because the plain ids are those of
// the first version.
TEST(BillVersions, VersionOneKeepsThePlainIds) {
  const Posting posting = PostingRules::invoiceFinalized(sale());
  EXPECT_EQ(BillVersions::versioned(posting, 1), posting);
  EXPECT_EQ(BillVersions::versioned(posting, 0), posting);
}

TEST(BillVersions, LaterVersionsChangeEveryIdAndNothingElse) {
  const Posting plain = PostingRules::invoiceFinalized(sale());
  const Posting second = BillVersions::versioned(plain, 2);
  ASSERT_TRUE(second.journal);
  EXPECT_EQ(second.journal->id(), DeterministicId::versioned(2, plain.journal->id()));
  EXPECT_EQ(second.journal->date(), plain.journal->date());
  EXPECT_EQ(second.journal->sourceType(), plain.journal->sourceType());
  EXPECT_EQ(second.journal->sourceId(), plain.journal->sourceId());
  // Stops the test on a mismatch, since the loop below indexes both lists by the same position.
  ASSERT_EQ(second.journal->entries().size(), plain.journal->entries().size());
  for (std::size_t i = 0; i < plain.journal->entries().size(); ++i) {
    // A full copy with just the id replaced, so the comparison also shows that accounts, amounts
    // and other fields stay as they were.
    EntryDraft expected = plain.journal->entries()[i];
    // From the version-1 entry id, not from the versioned journal id.
    expected.id = DeterministicId::uuid5("v2:" + expected.id);
    EXPECT_EQ(second.journal->entries()[i], expected);
  }
  ASSERT_EQ(second.stockMovements.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    StockMovementDraft expected = plain.stockMovements[i];
    expected.id = DeterministicId::uuid5("v2:" + expected.id);
    EXPECT_EQ(second.stockMovements[i], expected);
  }
  // The same version gives the same ids; another version other ones.
  EXPECT_EQ(BillVersions::versioned(plain, 2), second);
  EXPECT_NE(BillVersions::versioned(plain, 3).journal->id(), second.journal->id());
  // A challan posts no journal, so versioning has to cope with an absent one and must not create
  // it.
  const Posting challan = BillVersions::versioned(PostingRules::challanIssued(sale()), 2);
  EXPECT_FALSE(challan.journal);
}

// The ids are derived from kind and line ids alone and must equal those of the actual posting, in
// line order, for the first version and later ones.
TEST(BillVersions, MovementIdsAreThoseOfTheDocumentsOwnPosting) {
  const std::vector<std::string> lines{"L1", "L2"};
  const Posting plain = PostingRules::invoiceFinalized(sale());
  EXPECT_EQ(BillVersions::movementIds("sale", lines, 1),
            (std::vector<std::string>{plain.stockMovements[0].id, plain.stockMovements[1].id}));
  const Posting third = BillVersions::versioned(plain, 3);
  EXPECT_EQ(BillVersions::movementIds("sale", lines, 3),
            (std::vector<std::string>{third.stockMovements[0].id, third.stockMovements[1].id}));

  struct Row {
    const char* kind;
    std::function<Posting(const InvoiceDoc&)> post;
  };
  const std::vector<Row> rows{
      {"purchase", PostingRules::purchaseFinalized},
      {"delivery_challan", PostingRules::challanIssued},
      {"credit_note", PostingRules::creditNote},
      {"debit_note", PostingRules::debitNote},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    const Posting posted = BillVersions::versioned(row.post(sale()), 2);
    EXPECT_EQ(BillVersions::movementIds(row.kind, lines, 2),
              (std::vector<std::string>{posted.stockMovements[0].id, posted.stockMovements[1].id}));
  }
  // These kinds have no movement ids, even when lines are passed in.
  for (const char* kind : {"quotation", "sale_order", "purchase_order", "proforma"}) {
    EXPECT_TRUE(BillVersions::movementIds(kind, lines, 1).empty()) << kind;
  }
}

// journalIds gets no party, date or amount, so the values passed to the rules here, such as "ref"
// and 10, must not influence the ids. The lists are compared in order, with the document's own
// journal first and then the further ones, such as commission before TDS for a sale.
TEST(BillVersions, JournalIdsCoverEveryJournalTheRulesPostForTheDocument) {
  const InvoiceDoc doc = sale();
  for (std::int64_t version : {1, 2}) {
    SCOPED_TRACE(version);
    // Takes an optional so that a plain Posting, as invoiceFinalized returns, converts to it and
    // one helper serves the different rules. It dereferences without a check, so the rule called
    // must produce a posting with a journal.
    auto idOf = [&](const std::optional<Posting>& posting) {
      return BillVersions::versioned(*posting, version).journal->id();
    };
    EXPECT_EQ(BillVersions::journalIds("sale", "INV-1", version),
              (std::vector<std::string>{idOf(PostingRules::invoiceFinalized(doc)),
                                        idOf(PostingRules::commission("INV-1", "ref", "2024-04-01", 10)),
                                        idOf(PostingRules::tds("INV-1", "p1", "2024-04-01", 10))}));
    EXPECT_EQ(BillVersions::journalIds("purchase", "INV-1", version),
              (std::vector<std::string>{idOf(PostingRules::purchaseFinalized(doc)),
                                        idOf(PostingRules::tcs("INV-1", "p1", "2024-04-01", 10))}));
    EXPECT_EQ(BillVersions::journalIds("credit_note", "INV-1", version),
              (std::vector<std::string>{idOf(PostingRules::creditNote(doc)),
                                        idOf(PostingRules::commissionCancelled("INV-1", "ref", "2024-04-01", 10))}));
    // A goods-out record posts TCS as a debit note; an edit must reverse it too.
    EXPECT_EQ(BillVersions::journalIds("debit_note", "INV-1", version),
              (std::vector<std::string>{idOf(PostingRules::debitNote(doc)),
                                        idOf(PostingRules::tcs("INV-1", "p1", "2024-04-01", 10))}));
    // A challan moves stock but has no journal, so its list is empty here although movementIds
    // returns ids for it.
    EXPECT_TRUE(BillVersions::journalIds("delivery_challan", "INV-1", version).empty());
    EXPECT_TRUE(BillVersions::journalIds("quotation", "INV-1", version).empty());
  }
}

}  // namespace
}  // namespace tamvio::domain::posting
