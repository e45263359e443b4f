/*
 * Checks the list and detail reads that screens use, over one set of linked documents planted
 * afresh in memory for each test. The rows go straight into the tables, so they can hold states
 * such as over-returned bills or a payment whose party has no row. One group of tests reads a
 * stream's first result through firstOf and compares ids, numbers and amounts. Another stays
 * subscribed and counts results, to pin which table changes make a stream run again. Changing a
 * planted row usually shifts the expected values of several tests, because bills, returns, orders
 * and payments refer to each other.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/tables/all_tables.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/place_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/result_row.h"
#include "data/repositories/settings_reads.h"
#include "screen_queries_fixture.h"

namespace tamvio::data::repositories {
namespace {

using local::AppDatabase;

using testing::firmA;
using testing::firmB;
using testing::firstOf;

// The defaults describe a final sale in series INV, so each row names only what matters to it.
// Designated initialisers must follow the order of declaration, so a field moved here breaks the
// rows that use it.
struct Doc {
  std::string id;
  std::string type = "sale";
  std::string series = "s-inv";
  std::int64_t number = 0;
  std::string date = "2025-04-01";
  std::int64_t total = 0;
  std::int64_t tds = 0;
  std::int64_t tcs = 0;
  std::string status = "final";
  std::optional<std::string> party{};
  std::optional<std::string> source{};
  std::int64_t finalizedAt = 0;  // seconds
  std::optional<std::int64_t> binnedAt{};
  std::optional<std::string> firm{};
  std::optional<std::string> createdBy{};
  std::optional<std::string> cashName{};
  std::optional<std::string> cashPhone{};
  std::optional<std::string> supplierBill{};
  std::optional<std::string> customFields{};
};

class DocumentListsTest : public ::testing::Test {
protected:
  // Numbers, dates and saving times deliberately disagree: s7 has a higher number than s6 but was
  // saved first and binned last. A list sorted by the wrong column therefore gives a visibly
  // different order.
  void SetUp() override {
    series("s-inv", "INV");
    series("s-a", "INV-A");
    series("s-so", "SO");
    series("s-qt", "QT");
    series("s-cn", "CN");
    series("s-pur", "PUR");
    party("p1", "Asha Traders", "98100 00001");
    party("p2", "Bharat Stores", "97000 00002");

    // Sales, newest saved first: s5, s4 and s3 (same moment, higher number first), s2, s1.
    doc({.id = "s1", .number = 1, .date = "2025-04-01", .total = 1000, .tds = 100, .party = "p1", .finalizedAt = 100,
         .createdBy = "u1", .customFields = R"({"f1":"MH12XAB","f2":"1000 boxes"})"});
    // The total is 125050 paise, which is 1250 in whole rupees, so a search for 1,250 finds it.
    // The custom field holds a percent sign for the literal search.
    doc({.id = "s2", .number = 2, .date = "2025-04-05", .total = 125050, .party = "p1", .finalizedAt = 200,
         .firm = firmA, .createdBy = "u2", .customFields = R"({"f2":"100% paid"})"});
    // TCS adds to what is owed, 1050 in all, while the return c3 is worth 2000: more came back
    // than was billed.
    doc({.id = "s3", .number = 3, .date = "2025-04-10", .total = 1000, .tcs = 50, .party = "p2", .finalizedAt = 300,
         .firm = firmB, .createdBy = "u1", .customFields = R"({"f1":"MH12_AB"})"});
    // Cancelled, and saved at the same moment as s3, so only the number decides which of the two
    // comes first. The customer's name and phone are on the bill itself, as there is no party row.
    doc({.id = "s4", .number = 4, .date = "2025-04-10", .total = 125100, .status = "cancelled", .finalizedAt = 300,
         .firm = std::string(), .createdBy = "u1", .cashName = "Ravi Kumar", .cashPhone = "98111 22222"});
    // Made from order o1 and still final, so this is the document that the order counts as billed
    // by.
    doc({.id = "s5", .series = "s-a", .number = 7, .date = "2025-04-15", .total = 2000, .party = "p2",
         .source = "o1", .finalizedAt = 500, .firm = firmA, .createdBy = "u2"});
    doc({.id = "s6", .number = 6, .date = "2025-04-20", .total = 700, .status = "deleted", .party = "p1",
         .finalizedAt = 600, .binnedAt = 1000});
    doc({.id = "s7", .number = 8, .date = "2025-04-02", .total = 900, .status = "deleted", .finalizedAt = 50,
         .binnedAt = 2000});
    // A sale made from the order, then cancelled: it does not bill the order.
    doc({.id = "s8", .number = 9, .date = "2025-04-14", .total = 2000, .status = "cancelled", .source = "o1",
         .finalizedAt = 450});

    doc({.id = "q1", .type = "quotation", .series = "s-qt", .number = 1, .date = "2025-03-28", .total = 800,
         .party = "p2", .finalizedAt = 10});
    // The middle of a chain: quotation q1 became this order, which became sale s5. It therefore
    // has both a source and a bill of its own.
    doc({.id = "o1", .type = "sale_order", .series = "s-so", .number = 1, .date = "2025-03-30", .total = 2000,
         .party = "p2", .source = "q1", .finalizedAt = 20});

    doc({.id = "c1", .type = "credit_note", .series = "s-cn", .number = 1, .total = 300, .source = "s2",
         .finalizedAt = 700});
    // A deleted return against s2. If it counted, the returned amount would be 500 and not 300.
    doc({.id = "c2", .type = "credit_note", .series = "s-cn", .number = 2, .total = 200, .status = "deleted",
         .source = "s2", .finalizedAt = 710});
    doc({.id = "c3", .type = "credit_note", .series = "s-cn", .number = 3, .total = 2000, .source = "s3",
         .finalizedAt = 720});

    doc({.id = "b1", .type = "purchase", .series = "s-pur", .number = 1, .total = 4000, .party = "p2",
         .finalizedAt = 800, .supplierBill = "SUP/77"});
    doc({.id = "d1", .type = "debit_note", .series = "s-cn", .number = 4, .total = 500, .source = "b1",
         .finalizedAt = 810});

    // With pay2, s1 receives 2000 against 900 owed (1000 less 100 TDS), which is what makes the
    // capped paid amount visible.
    payment("pay1", "active", "in", "p1", {{"s1", 1500}, {"s2", 1000}});
    payment("pay2", "active", "in", "p1", {{"s1", 500}});
    // Cancelled, so its 2000 must not appear in what was paid on s2.
    payment("pay3", "cancelled", "in", "p1", {{"s2", 2000}});
    payment("pay4", "active", "out", "p2", {{"b1", 1000}});
  }

  void series(const std::string& id, const std::string& prefix) {
    sql::insert(db.connection(), local::InvoiceSeriesCompanion{.id = id, .prefix = prefix, .ownerDeviceId = std::string("d")});
  }
  void party(const std::string& id, const std::string& name, const std::string& phone) {
    sql::insert(db.connection(), local::PartiesCompanion{.id = id, .name = name, .phone = std::optional(phone)});
  }
  // The taxes and round-off are zero and the subtotal equals the total, so the row adds up
  // whatever total a test gives.
  void doc(const Doc& d) {
    local::InvoicesCompanion row{.id = d.id, .type = d.type};
    row.supplierBillNumber = d.supplierBill;
    row.sourceDocumentId = d.source;
    row.cashCustomerName = d.cashName;
    row.cashCustomerPhone = d.cashPhone;
    // The times in Doc are seconds and are turned into milliseconds here. Without a binning time
    // the column is left unset, which is the never-binned case.
    if (d.binnedAt) row.binnedAt = std::optional(core::fromMillis(*d.binnedAt * 1000));
    row.customFields = d.customFields;
    row.firmId = d.firm;
    row.tdsPaise = d.tds;
    row.tcsPaise = d.tcs;
    row.seriesId = d.series;
    row.number = d.number;
    row.status = d.status;
    row.partyId = d.party;
    row.invoiceDate = d.date;
    row.subtotalPaise = d.total;
    row.cgstPaise = std::int64_t{0};
    row.sgstPaise = std::int64_t{0};
    row.igstPaise = std::int64_t{0};
    row.roundOffPaise = std::int64_t{0};
    row.totalPaise = d.total;
    row.finalizedAt = core::fromMillis(d.finalizedAt * 1000);
    row.createdBy = d.createdBy;
    sql::insert(db.connection(), row);
  }
  // The amount is the sum of the parts, so a payment made here is allocated in full. The payment
  // and each allocation are separate writes, which a subscribed stream sees as separate changes.
  void payment(const std::string& id, const std::string& status, const std::string& direction,
               std::optional<std::string> partyId, const std::vector<std::pair<std::string, std::int64_t>>& parts) {
    std::int64_t amount = 0;
    for (const auto& part : parts) amount += part.second;
    sql::insert(db.connection(), local::PaymentsCompanion{.id = id,
                                                          .partyId = partyId,
                                                          .direction = direction,
                                                          .mode = std::string("cash"),
                                                          .amountPaise = amount,
                                                          .paidOn = std::string("2025-04-20"),
                                                          .status = status});
    for (const auto& [invoice, share] : parts) allocate(id, invoice, share);
  }
  // The id is built from the payment and the bill, so a pair can be allocated once.
  void allocate(const std::string& paymentId, const std::string& invoice, std::int64_t amount) {
    sql::insert(db.connection(), local::PaymentAllocationsCompanion{
                                     .id = paymentId + ":" + invoice, .paymentId = paymentId, .invoiceId = invoice,
                                     .amountPaise = amount});
  }
  // The payment detail needs exactly one such row. SetUp leaves it out, so a test can also observe
  // what happens without it.
  void business() {
    sql::insert(db.connection(), local::BusinessCompanion{.id = std::string("biz"), .name = std::string("Shop")});
  }
  // The entries are on the receivables account, where a debit raises what the party owes and a
  // credit lowers it.
  void ledger(const std::string& id, const std::string& partyId, std::int64_t debit, std::int64_t credit,
              std::optional<std::string> firm = std::nullopt) {
    sql::insert(db.connection(), local::LedgerEntriesCompanion{.firmId = firm,
                                                                .id = id,
                                                                .journalId = "j" + id,
                                                                .sourceType = std::string("sale"),
                                                                .sourceId = "s" + id,
                                                                .account = std::string("receivables"),
                                                                .partyId = std::optional(partyId),
                                                                .entryDate = std::string("2025-04-01"),
                                                                .debitPaise = debit,
                                                                .creditPaise = credit});
  }

  // Keeps the order of the list, so a comparison checks both which bills pass the filter and how
  // they are sorted.
  std::vector<std::string> ids(BillFilter filter) {
    std::vector<std::string> found;
    for (const BillSummary& bill : firstOf(Queries(db).documents().bills(std::move(filter))))
      found.push_back(bill.invoice.id);
    return found;
  }
  std::map<std::string, BillSummary> byId(const std::vector<BillSummary>& bills) {
    std::map<std::string, BillSummary> map;
    for (const BillSummary& bill : bills) map.emplace(bill.invoice.id, bill);
    return map;
  }

  AppDatabase db{":memory:"};
};

using Ids = std::vector<std::string>;

TEST_F(DocumentListsTest, SummaryCarriesNumbersPaidReturnedAndDue) {
  struct Expected {
    std::string id, type, number;
    std::optional<std::string> partyName;
    std::int64_t paid, returned, due;
    std::optional<std::string> billedAs, sourceNumber, sourceDate;
  };
  // Due is the amount owed less payments and returns: s2 gives 125050 - 1000 - 300 = 123750, and
  // b1 gives 4000 - 1000 - 500 = 2500. Cancelled and deleted sales owe nothing whatever their
  // total, and neither do quotations, orders and credit notes.
  const std::vector<Expected> cases{
      // Paid is capped at the amount owed (total less TDS).
      {"s1", "sale", "INV-0001", "Asha Traders", 900, 0, 0, std::nullopt, std::nullopt, std::nullopt},
      // A cancelled payment and a deleted credit note do not count.
      {"s2", "sale", "INV-0002", "Asha Traders", 1000, 300, 123750, std::nullopt, std::nullopt, std::nullopt},
      // Over-returned: nothing due, never less.
      {"s3", "sale", "INV-0003", "Bharat Stores", 0, 2000, 0, std::nullopt, std::nullopt, std::nullopt},
      {"s4", "sale", "INV-0004", std::nullopt, 0, 0, 0, std::nullopt, std::nullopt, std::nullopt},
      {"s5", "sale", "INV-A-0007", "Bharat Stores", 0, 0, 2000, std::nullopt, "SO-0001", "2025-03-30"},
      {"s6", "sale", "INV-0006", "Asha Traders", 0, 0, 0, std::nullopt, std::nullopt, std::nullopt},
      {"q1", "quotation", "QT-0001", "Bharat Stores", 0, 0, 0, "SO-0001", std::nullopt, std::nullopt},
      // Billed by the final sale; the cancelled one made from it does not count.
      {"o1", "sale_order", "SO-0001", "Bharat Stores", 0, 0, 0, "INV-A-0007", "QT-0001", "2025-03-28"},
      {"c1", "credit_note", "CN-0001", std::nullopt, 0, 0, 0, std::nullopt, "INV-0002", "2025-04-05"},
      {"b1", "purchase", "PUR-0001", "Bharat Stores", 1000, 500, 2500, std::nullopt, std::nullopt, std::nullopt},
  };
  std::map<std::string, BillSummary> all;
  // The filter takes one type and one status at a time, so the lists are gathered into one map.
  // The ids are unique, so merging drops nothing.
  for (const std::string type : {"sale", "quotation", "sale_order", "credit_note", "purchase"}) {
    for (const std::string status : {"final", "cancelled", "deleted"}) {
      all.merge(byId(firstOf(Queries(db).documents().bills({.type = type, .status = status}))));
    }
  }
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.id);
    // Stops with the case's id in the trace if a bill was not listed; the at() below would throw
    // otherwise.
    ASSERT_TRUE(all.count(c.id));
    const BillSummary& bill = all.at(c.id);
    EXPECT_EQ(bill.invoice.type, c.type);
    EXPECT_EQ(bill.billNumber, c.number);
    EXPECT_EQ(bill.partyName, c.partyName);
    EXPECT_EQ(bill.paidPaise, c.paid);
    EXPECT_EQ(bill.returnedPaise, c.returned);
    EXPECT_EQ(bill.duePaise(), c.due);
    EXPECT_EQ(bill.billedAs, c.billedAs);
    EXPECT_EQ(bill.sourceNumber, c.sourceNumber);
    EXPECT_EQ(bill.sourceDate, c.sourceDate);
  }
}

TEST_F(DocumentListsTest, SummaryHoldsTheWholeInvoiceRow) {
  const auto bills = byId(firstOf(Queries(db).documents().bills({.partyId = "p1"})));
  // The row is read again with a plain select, so a column that the list's joined query dropped or
  // mixed up would show as a difference.
  const auto stored =
      readSingleRow<local::Invoice>(db.connection(), "SELECT * FROM invoices WHERE id = ?", {std::string("s2")});
  EXPECT_EQ(bills.at("s2").invoice, stored);
}

TEST_F(DocumentListsTest, FiltersAndOrder) {
  struct Case {
    std::string label;
    BillFilter filter;
    Ids expected;
  };
  // By default cancelled sales are listed and deleted ones are not. Saving times order them: 500,
  // 450, then s4 and s3 both at 300, then 200 and 100. With firmA as first firm, s1 and s8 belong
  // to it because they name no firm, while s3 belongs to firmB and stays out.
  const std::vector<Case> cases{
      {"default: sales out of the bin, newest saved first, higher number among equals", {}, {"s5", "s8", "s4", "s3", "s2", "s1"}},
      {"party", {.partyId = "p1"}, {"s2", "s1"}},
      {"period, both days included", {.from = "2025-04-05", .to = "2025-04-10"}, {"s4", "s3", "s2"}},
      {"recycle bin in saved order", {.status = "deleted"}, {"s6", "s7"}},
      {"status", {.status = "cancelled"}, {"s8", "s4"}},
      {"maker", {.createdBy = "u2"}, {"s5", "s2"}},
      // The empty firm id always passes (the list's first value).
      {"first firm also owns documents without a firm", {.firms = VisibleFirms{firmA, {firmA}}}, {"s5", "s8", "s4", "s2", "s1"}},
      {"another firm", {.firms = VisibleFirms{firmA, {firmB}}}, {"s4", "s3"}},
      {"no firm to see: only the empty firm id", {.firms = VisibleFirms{firmA, {}}}, {"s4"}},
      {"limit", {.limit = 2}, {"s5", "s8"}},
      {"type", {.type = "purchase"}, {"b1"}},
      {"every filter at once", {.partyId = "p1", .from = "2025-04-02", .createdBy = "u2", .firms = VisibleFirms{firmA, {firmA}}}, {"s2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ids(c.filter), c.expected);
  }
}

TEST_F(DocumentListsTest, SearchMatchesTheTypedTextLiterally) {
  struct Case {
    std::string search;
    Ids expected;
  };
  // Typed text is compared with the printed number, the number without dashes, the total, the
  // party, the cash customer and the custom fields. 125050 paise matches as 1250 and 125100 as
  // 1251; the comma in the typed amount is ignored. Wildcards, backslashes and quotes count as
  // ordinary characters.
  const std::vector<Case> cases{
      {"INV-0002", {"s2"}},
      {"inv-0002", {"s2"}},  // LIKE ignores ASCII case
      {"INVA0007", {"s5"}},  // the number without its dashes
      {"INV-A0007", {"s5"}},
      {"1,250", {"s2"}},      // total in whole rupees: 125,050 paise
      {"1251", {"s4"}},
      {"asha", {"s2", "s1"}},
      {"98111", {"s4"}},
      {"Ravi", {"s4"}},
      {"MH12_AB", {"s3"}},    // _ is no wildcard: MH12XAB stays out
      {"MH12%AB", {}},
      {"100%", {"s2"}},       // % is no wildcard: 1000 and phone 98100 stay out
      {"  \t ", {"s5", "s8", "s4", "s3", "s2", "s1"}},  // blanks only: no search
      {"a\\b", {}},
      {"' OR 1=1 --", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    EXPECT_EQ(ids({.search = c.search}), c.expected);
  }
  // A purchase is also found by the number on the supplier's own bill.
  EXPECT_EQ(ids({.type = "purchase", .search = "SUP/77"}), Ids{"b1"});
}

// Only the deleted documents, last binned first and the never-binned last,
// each with its printed number and its party's name.
TEST_F(DocumentListsTest, DeletedBillsAreTheRecycleBinLastBinnedFirst) {
  // One text for the whole list checks the order and every column at once. The bin mixes types,
  // and s7 comes before s6 because it was binned at 2000 against 1000, unlike the filtered bin
  // list, which follows the saving time.
  std::string shown;
  for (const BinnedBill& bill : firstOf(Queries(db).documents().deletedBills())) {
    shown += bill.id + " " + bill.type + " " + bill.billNumber + " " + bill.partyName.value_or("-") + " " +
             bill.invoiceDate + " " + std::to_string(bill.totalPaise) + " " +
             (bill.binnedAt ? std::to_string(core::toMillis(*bill.binnedAt) / 1000) : std::string("-")) + "\n";
  }
  EXPECT_EQ(shown,
            "s7 sale INV-0008 - 2025-04-02 900 2000\n"
            "s6 sale INV-0006 Asha Traders 2025-04-20 700 1000\n"
            "c2 credit_note CN-0002 - 2025-04-01 200 -\n");
}

TEST_F(DocumentListsTest, ListRunsAgainAfterCommittedChangesOfItsTables) {
  std::vector<std::int64_t> paidOfS2;
  const Subscription subscription =
      Queries(db).documents().bills({.partyId = "p1"}).subscribe([&](const std::vector<BillSummary>& bills) {
        paidOfS2.push_back(byId(bills).at("s2").paidPaise);
      });
  {
    // Leaving the block without a commit rolls the insert back, so the stream must not run for it.
    sql::Transaction rolledBack(db.connection());
    allocate("pay1", "s2-extra", 1);
  }
  // The list does not depend on this table, so the insert adds no result.
  sql::insert(db.connection(), local::FirmsCompanion{.id = std::string("f1"), .name = std::string("Firm")});
  payment("pay5", "active", "in", "p1", {{"s2", 4000}});  // two commits: payment, then allocation
  sql::update(db.connection(), local::PaymentsCompanion{.status = std::string("cancelled")}, "id = ?1",
              {std::string("pay5")});
  // First result, then the new payment without a share yet, then 1000 + 4000 once the allocation
  // is in, then 1000 again after the cancellation. An extra entry would mean that the rollback or
  // the firm had started a run.
  EXPECT_EQ(paidOfS2, (std::vector<std::int64_t>{1000, 1000, 5000, 1000}));
}

TEST_F(DocumentListsTest, PaymentDetailGathersPartyAllocationsBalanceAndBusiness) {
  business();
  ledger("l1", "p1", 5000, 0);
  ledger("l2", "p1", 0, 1200, firmB);  // every firm counts
  ledger("l3", "p2", 999, 0);
  const auto detail = firstOf(Queries(db).money().payment("pay1"));
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->payment.id, "pay1");
  ASSERT_TRUE(detail->party);
  EXPECT_EQ(detail->party->name, "Asha Traders");
  EXPECT_EQ(detail->business.name, "Shop");
  // The shares are listed as stored: s1 shows 1500 here although its bill counts no more than 900
  // as paid.
  EXPECT_EQ(detail->allocations, (std::vector<std::pair<std::string, std::int64_t>>{{"INV-0001", 1500}, {"INV-0002", 1000}}));
  // 5000 debit less 1200 credit; the 999 belongs to another party.
  EXPECT_EQ(detail->partyBalancePaise, 3800);
}

// Two ways to have no party: the payment names none, or it names an id without a row.
TEST_F(DocumentListsTest, PaymentDetailWithoutAPartyRow) {
  business();
  ledger("l1", "gone", 700, 0);
  payment("cash", "active", "in", std::nullopt, {{"s4", 100}});
  payment("orphan", "active", "in", std::string("gone"), {});
  const auto cash = firstOf(Queries(db).money().payment("cash"));
  ASSERT_TRUE(cash);
  EXPECT_FALSE(cash->party);
  // Without a party id there is nobody to total the ledger for, so the balance is zero.
  EXPECT_EQ(cash->partyBalancePaise, 0);
  // Allocations list documents of every status.
  EXPECT_EQ(cash->allocations, (std::vector<std::pair<std::string, std::int64_t>>{{"INV-0004", 100}}));
  const auto orphan = firstOf(Queries(db).money().payment("orphan"));
  ASSERT_TRUE(orphan);
  EXPECT_FALSE(orphan->party);
  // The balance is added up from ledger entries by party id, so it is there even when the party's
  // row is not.
  EXPECT_EQ(orphan->partyBalancePaise, 700);
  EXPECT_FALSE(firstOf(Queries(db).money().payment("nobody")));
}

TEST_F(DocumentListsTest, PaymentDetailRunsAgainOnlyForPayments) {
  std::vector<std::string> errors;
  std::vector<std::size_t> allocationCounts;
  // The first callback reads the detail without checking it, which holds because pay1 exists
  // throughout. A failed read goes to the second callback.
  const Subscription subscription = Queries(db).money().payment("pay1").subscribe(
      [&](const std::optional<PaymentDetail>& detail) { allocationCounts.push_back(detail->allocations.size()); },
      [&](std::exception_ptr failure) {
        try {
          std::rethrow_exception(failure);
        } catch (const SingleRowError& e) {
          errors.emplace_back(e.what());
        }
      });
  // The error arrives during subscribe itself, before any change is made.
  ASSERT_EQ(errors.size(), 1u);  // no business row yet: the stream reports it
  business();
  allocate("pay1", "s3", 10);
  ledger("l1", "p1", 1, 0);
  // The missing business row, an allocation and a ledger entry have now been written, and none of
  // them started a run. Screens see such changes only with the next change to payments.
  EXPECT_TRUE(allocationCounts.empty());
  sql::update(db.connection(), local::PaymentsCompanion{.note = std::optional<std::string>("seen")}, "id = ?1",
              {std::string("pay1")});
  // The stream outlived its error. The run brings everything missed so far: the two original
  // shares and the one added to s3.
  EXPECT_EQ(allocationCounts, std::vector<std::size_t>{3});
}

TEST_F(DocumentListsTest, FirmsActiveByNameWithoutRegardToCase) {
  sql::insert(db.connection(), local::FirmsCompanion{.id = std::string("f1"), .name = std::string("beta")});
  sql::insert(db.connection(), local::FirmsCompanion{.id = std::string("f2"), .name = std::string("Alpha")});
  // The inactive firm also settles the ordering: by plain byte order Gamma would come before beta,
  // since capitals sort first.
  sql::insert(db.connection(),
              local::FirmsCompanion{.id = std::string("f3"), .name = std::string("Gamma"), .isActive = false});
  const auto names = [](const std::vector<local::Firm>& firms) {
    std::vector<std::string> list;
    for (const local::Firm& firm : firms) list.push_back(firm.name);
    return list;
  };
  EXPECT_EQ(names(firstOf(Queries(db).places().firms())), (std::vector<std::string>{"Alpha", "beta"}));
  // Passing true lets inactive firms in as well, under the same ordering.
  EXPECT_EQ(names(firstOf(Queries(db).places().firms(true))), (std::vector<std::string>{"Alpha", "beta", "Gamma"}));
}

TEST_F(DocumentListsTest, BusinessRowAsItComes) {
  std::vector<std::optional<std::string>> names;
  const Subscription subscription =
      Queries(db).settings().business().subscribe([&](const std::optional<local::BusinessData>& row) {
        names.push_back(row ? std::optional(row->name) : std::nullopt);
      });
  business();
  // A missing row is an ordinary result here, not an error as in the payment detail, and the
  // insert then brings the row.
  EXPECT_EQ(names, (std::vector<std::optional<std::string>>{std::nullopt, "Shop"}));
}

}  // namespace
}  // namespace tamvio::data::repositories
