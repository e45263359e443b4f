// Golden vectors of the ids that postings derive. They were computed once
// outside this code base (RFC 4122 version-5 UUIDs under the namespace of
// DeterministicId) and are frozen: every device, and every later version of
// the program, must derive exactly these ids from these inputs.
#include <gtest/gtest.h>

#include "domain/posting/bill_versions.h"
#include "domain/posting/posting_rules.h"

namespace tamvio::domain::posting {
namespace {

// Upper-case inputs: ids used as keys are lower-cased before hashing.
const std::string billId = "0190F1A2-7B3C-7D4E-8F5A-6B7C8D9E0F1A";
const std::string lineId = "0190F1A2-7B3C-7D4E-8F5A-6B7C8D9E0F2B";
const std::string moneyAccountId = "0190F1A2-7B3C-7D4E-8F5A-6B7C8D9E0F3C";
const std::string itemId = "0190F1A2-7B3C-7D4E-8F5A-6B7C8D9E0F4D";
const std::string batchId = "0190F1A2-7B3C-7D4E-8F5A-6B7C8D9E0F5E";

InvoiceDoc bill() {
  InvoiceDoc doc;
  doc.id = billId;
  doc.partyId = "p1";
  doc.billDate = "2024-04-01";
  doc.subtotalPaise = 100;
  doc.totalPaise = 100;
  doc.lines = {{lineId, "i1", true, 1000, std::nullopt, std::nullopt}};
  return doc;
}

TEST(DerivedIdGoldens, SaleJournalEntryAndMovement) {
  const Posting posting = PostingRules::invoiceFinalized(bill());
  // "journal:invoice:" + bill id
  EXPECT_EQ(posting.journal->id(), "429b458b-ec84-5e43-aef6-881791f349e6");
  // "entry:" + journal id + ":receivables"
  EXPECT_EQ(posting.journal->entries().at(0).id, "9a1a3c16-b437-5016-8e85-8bd41fef80f0");
  // "stock:invoice:" + line id
  EXPECT_EQ(posting.stockMovements.at(0).id, "11703ee6-744a-51e4-ba21-9e9fa17ecbf2");
}

TEST(DerivedIdGoldens, EntriesWithAndWithoutMoneyAccount) {
  const MoneyMovementDoc doc{billId,           MoneyMovementKind::transfer, AccountCode::cash, std::nullopt,
                             AccountCode::bank, moneyAccountId,             500,               "2024-04-01"};
  const Posting posting = PostingRules::moneyMovement(doc);
  // "journal:money_movement:" + id
  EXPECT_EQ(posting.journal->id(), "192e2c36-87e5-5593-8601-019382fcf32d");
  // "entry:" + journal id + ":cash"
  EXPECT_EQ(posting.journal->entries().at(0).id, "2ff4d0e7-148a-52b2-9b92-58cdf63de62a");
  // "entry:" + journal id + ":bank:" + money account id
  EXPECT_EQ(posting.journal->entries().at(1).id, "83b596dc-4b1b-5ec2-9e8c-868b92ac6250");
}

TEST(DerivedIdGoldens, OpeningStockKeys) {
  // "stock:opening:" + item id
  EXPECT_EQ(PostingRules::openingStock(itemId, 1000, "2024-04-01", std::nullopt, std::nullopt).stockMovements.at(0).id,
            "9af32f3e-3b7c-5193-878c-05dbd8fb1995");
  // "stock:opening:" + item id + ":" + batch id
  EXPECT_EQ(PostingRules::openingStock(itemId, 1000, "2024-04-01", std::nullopt, std::nullopt, batchId)
                .stockMovements.at(0)
                .id,
            "10a0065a-6ab2-5482-8ef6-b02e5daeda29");
}

TEST(DerivedIdGoldens, VersionedIds) {
  const Posting second = BillVersions::versioned(PostingRules::invoiceFinalized(bill()), 2);
  // "v2:" + the version-1 journal id
  EXPECT_EQ(second.journal->id(), "b55e06bf-c99b-5bcc-9cd3-6bf885166898");
  // "v2:" + the version-1 entry id
  EXPECT_EQ(second.journal->entries().at(0).id, "8cec9dfa-d4c5-5151-b0f7-b3389da568f4");
  // "v3:" + the version-1 movement id
  EXPECT_EQ(BillVersions::versioned(PostingRules::invoiceFinalized(bill()), 3).stockMovements.at(0).id,
            "b3dc1c10-c19c-56f6-b3a3-105d16cc52fe");
  // "journal:tcs:" and "journal:debit_note:" + bill id, then "v2:" + "stock:debit_note:" + line id
  EXPECT_EQ(BillVersions::journalIds("debit_note", billId, 1),
            (std::vector<std::string>{"5c0f61d3-dbfa-56f7-9061-ddc0321b6e6d", "7426263b-71d0-5318-9259-22ad1c1de49e"}));
  EXPECT_EQ(BillVersions::movementIds("debit_note", {lineId}, 2),
            std::vector<std::string>{"4842d53f-6730-59c6-9662-e9b8ef3ced67"});
}

}  // namespace
}  // namespace tamvio::domain::posting
