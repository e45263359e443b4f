// Bills, items and stock, batches and serial numbers as the screens read them.
#include <functional>
#include <map>
#include <set>

#include "data/repositories/document_reads.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/place_reads.h"
#include "data/repositories/queries.h"
#include "screen_queries_fixture.h"

namespace tamvio::data::repositories {
namespace {

using namespace testing;

// ---- Bills

class BillQueriesTest : public testing::ScreenQueriesTest {
protected:
  // GoogleTest builds a new fixture and calls this before each TEST_F of the class, so a test may
  // add rows freely, but a change to a row here shifts the figures that several tests expect.
  void SetUp() override {
    business("regular");
    series("s-inv", "INV");
    series("s-so", "SO");
    series("s-qt", "QT");
    series("s-cn", "CN");
    party("p1", "Asha Traders");
    // The two ledger rows give the party balance the detail test expects: 10000 less 2500 is 7500.
    // The balance comes from these rows and not from the total of bill s7.
    ledger("e1", "p1", 10000, 0);
    ledger("e2", "p1", 0, 2500);
    // The three items differ in which optional values they carry. Soap has a barcode, a model
    // number and a pack of 12000, Oil has a brand and a pack of 1000, and Salt has none, so each
    // map in the bill detail must leave some items out.
    add(item("i1", "Soap").copyWith({.barcode = std::optional<std::string>("890001"),
                                     .baseUnit = std::optional<std::string>("box"),
                                     .baseSizeMilli = std::optional<std::int64_t>(12000),
                                     .modelNo = std::optional<std::string>("M-1")}));
    add(item("i2", "Oil").copyWith({.baseUnit = std::optional<std::string>("can"),
                                    .baseSizeMilli = std::optional<std::int64_t>(1000),
                                    .brand = std::optional<std::string>("Acme")}));
    add(item("i3", "Salt"));

    // Custom fields are stored as one JSON object of text values. The value "100% paid" holds a
    // percent sign so that a search can show the sign is matched as typed.
    doc({.id = "s7", .number = 7, .total = 10000, .party = "p1", .finalizedAt = 100, .tds = 100,
         .customFields = R"({"Vehicle no.":"MH12AB","note":"100% paid"})", .dueDate = "2025-04-10"});
    // The lines go in out of order (2, 1, 3, 4), so reading them back as l1 to l4 proves a sort by
    // position. Line l4 names no item and must still be listed.
    line({.id = "l2", .invoice = "s7", .item = "i2", .position = 2});
    line({.id = "l1", .invoice = "s7", .item = "i1", .position = 1});
    line({.id = "l3", .invoice = "s7", .item = "i3", .position = 3});
    line({.id = "l4", .invoice = "s7", .position = 4});
    // The active payments put 8000 + 4000 = 12000 against a bill of 10000, more than it can take.
    // The cancelled one uses a mode of its own, "bank", so it would show in the list of modes if
    // it were counted.
    payment("pay1", "active", {{"s7", 8000}}, "upi");
    payment("pay2", "active", {{"s7", 4000}}, "cash");
    payment("pay3", "cancelled", {{"s7", 5000}}, "bank");

    doc({.id = "big", .number = 12345, .total = 500, .finalizedAt = 200});
    // Builds a chain through source: quotation q1, then order o1 made from q1, then challan dc
    // made from o1. The two credit notes point at s7 in the same way, and their 300 + 200 make up
    // its returned amount.
    doc({.id = "q1", .type = "quotation", .series = "s-qt", .total = 800, .finalizedAt = 10});
    doc({.id = "o1", .type = "sale_order", .series = "s-so", .total = 800, .source = "q1", .finalizedAt = 20});
    doc({.id = "dc", .type = "delivery_challan", .series = "s-so", .number = 2, .source = "o1", .finalizedAt = 30});
    doc({.id = "c1", .type = "credit_note", .series = "s-cn", .number = 1, .total = 300, .source = "s7", .finalizedAt = 300});
    doc({.id = "c2", .type = "credit_note", .series = "s-cn", .number = 2, .total = 200, .source = "s7", .finalizedAt = 310});
    // Shares party p1 with s7 but is deleted, so a search by the party's name has something to
    // leave out.
    doc({.id = "bin", .number = 8, .total = 100, .status = "deleted", .party = "p1", .finalizedAt = 400});
    // Names a series that has no row. Without the series there is no prefix to build a bill number
    // from.
    doc({.id = "orphan", .series = "gone", .number = 9, .finalizedAt = 500});
  }

  // Takes the first value the bill query gives. The result is empty when the bill can't be read,
  // so tests check it before looking inside unless the bill surely exists.
  std::optional<BillDetail> detail(const std::string& id) { return firstOf(queries.documents().bill(id)); }
};

TEST_F(BillQueriesTest, DetailGathersLinesPartyPaymentsItemsAndShop) {
  const std::optional<BillDetail> bill = detail("s7");
  ASSERT_TRUE(bill);
  EXPECT_EQ(bill->summary.billNumber, "INV-0007");
  // Total 10000 less TDS 100 leaves 9900, and the active payments of 12000 are cut down to that.
  EXPECT_EQ(bill->summary.paidPaise, 9900);  // capped at total less TDS; the cancelled payment is not counted
  EXPECT_EQ(bill->summary.returnedPaise, 500);
  Ids lines;
  for (const auto& l : bill->lines) lines.push_back(l.id);
  EXPECT_EQ(lines, (Ids{"l1", "l2", "l3", "l4"}));
  ASSERT_TRUE(bill->party);
  EXPECT_EQ(bill->party->name, "Asha Traders");
  EXPECT_EQ(bill->partyBalancePaise, 7500);
  // The upi payment was added first, so the expected order does not follow the order of entry.
  EXPECT_EQ(bill->paymentModes, (Ids{"cash", "upi"}));
  // The maps are keyed by item id and hold an entry only where the item has a value. An item
  // without one is absent and is not listed with an empty text.
  EXPECT_EQ(bill->modelNos, (std::map<std::string, std::string>{{"i1", "M-1"}}));
  EXPECT_EQ(bill->barcodes, (std::map<std::string, std::string>{{"i1", "890001"}}));
  EXPECT_EQ(bill->brands, (std::map<std::string, std::string>{{"i2", "Acme"}}));
  // A base size of 1000 is the stock unit itself.
  EXPECT_EQ(bill->unitSizes, (std::map<std::string, std::int64_t>{{"i1", 12000}}));
  EXPECT_EQ(bill->shop.name, "Shop");
  EXPECT_FALSE(bill->salesman);
}

TEST_F(BillQueriesTest, MissingDocumentsAndSeriesGiveNoneAndMissingRowsGiveEmptyValues) {
  EXPECT_FALSE(detail("nope"));
  EXPECT_FALSE(detail("orphan"));  // its series row is missing
  EXPECT_FALSE(queries.documents().billNow("orphan"));
  const std::optional<BillDetail> big = detail("big");
  ASSERT_TRUE(big);
  // Numbers are padded to four digits, as in INV-0007, but a longer one is kept whole: 12345 is
  // neither cut nor spaced.
  EXPECT_EQ(big->summary.billNumber, "INV-12345");
  EXPECT_FALSE(big->party);
  EXPECT_FALSE(big->partyBalancePaise);
  EXPECT_TRUE(big->paymentModes.empty());
  EXPECT_TRUE(big->unitSizes.empty());

  // Here the ids are set but lead to no rows, unlike "big", which has no party id at all.
  doc({.id = "ghosts", .number = 10, .party = "no-party", .salesman = "no-staff"});
  const std::optional<BillDetail> ghosts = detail("ghosts");
  ASSERT_TRUE(ghosts);
  EXPECT_FALSE(ghosts->party);
  // A bill that names a party always gets a balance, which is 0 when no ledger row adds to it. A
  // bill without a party id gets no balance, so callers can tell the two apart.
  EXPECT_EQ(ghosts->partyBalancePaise, 0);
  EXPECT_FALSE(ghosts->salesman);

  sql::insert(db.connection(), local::StaffMembersCompanion{.id = std::string("st1"), .name = std::string("Ravi"),
                                                            .payType = std::string("monthly"),
                                                            .ratePaise = std::int64_t{0}});
  doc({.id = "sold", .number = 11, .salesman = "st1"});
  EXPECT_EQ(detail("sold")->salesman, "Ravi");
}

TEST_F(BillQueriesTest, BilledAsNamesTheOrderOfAQuotationButNotTheChallanOfAnOrder) {
  // Order o1 was made from q1, so the quotation reports the order's number. No number was given
  // for o1 or q1, and the fixture's default shows as 0001.
  EXPECT_EQ(detail("q1")->summary.billedAs, "SO-0001");
  // A challan made from an order does not count as billing it, though it points back through the
  // same source field. It adds nothing to the returned amount either.
  EXPECT_FALSE(detail("o1")->summary.billedAs);
  EXPECT_EQ(detail("o1")->summary.returnedPaise, 0);
  EXPECT_EQ(detail("o1")->summary.sourceNumber, "QT-0001");
}

TEST_F(BillQueriesTest, DetailRunsAgainOnItsTablesOnly) {
  // Each delivery adds one entry, so the length of this list shows how often the query ran, while
  // the equal values show that none of the changes below touched the paid amount of s7.
  std::vector<std::int64_t> paid;
  // The returned Subscription is kept in a local so that it lives through the changes below. The
  // callback reads the bill without a check, which holds because s7 exists from start to end.
  const Subscription subscription = queries.documents().bill("s7").subscribe(
      [&](const std::optional<BillDetail>& bill) { paid.push_back(bill->summary.paidPaise); });
  doc({.id = "s9", .number = 99});  // invoices
  line({.id = "l9", .invoice = "s7", .item = "i3", .position = 9});  // not watched
  // This payment goes to bill "big", so the query for s7 runs again and comes back with 9900 as
  // before. A rerun is therefore delivered even when the value is equal to the last one.
  payment("pay9", "active", {{"big", 100}});  // watched, result unchanged
  EXPECT_EQ(paid, (std::vector<std::int64_t>{9900, 9900, 9900, 9900}));
}

// The cases cover a number typed with or without its hyphen and in either case, a party name, and
// the values of custom fields. SCOPED_TRACE names the search in a failure, as the expectation is
// shared by all the cases.
TEST_F(BillQueriesTest, FindBillsByNumberPartyOrFieldLeavingOutTheRecycleBin) {
  struct Case {
    std::string search;
    Ids expected;
  };
  const std::vector<Case> cases{
      {"INV0007", {"s7"}},
      {"inv-0007", {"s7"}},
      {"asha", {"s7"}},           // the binned bill of the same party is not found
      {"mh12", {"s7"}},           // a bill-field value
      {"100%", {"s7"}},           // a typed % matches itself only
      {"INV-0008", {}},           // binned
      {"12345", {"big"}},
      {"_", {}},                  // no number, name or value holds an underscore
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    Ids found;
    for (const BillSummary& bill : queries.documents().findBills(c.search)) found.push_back(bill.invoice.id);
    EXPECT_EQ(found, c.expected);
  }
}

TEST_F(BillQueriesTest, FindBillsKeepsTheTwentyLatestFinalised) {
  // Numbers and finalising times both run from 1000 to 1024. The search "INV-1" also fits
  // INV-12345, but that bill was finalised at 200, so it falls behind all of these.
  for (int n = 0; n < 25; ++n) doc({.id = "m" + std::to_string(n), .number = 1000 + n, .finalizedAt = 1000 + n});
  const auto found = queries.documents().findBills("INV-1");
  // Twenty of the 25 remain, newest first: m24 down to m5, with m4 to m0 cut off. The size is
  // asserted before front and back, which must not be called on an empty result.
  ASSERT_EQ(found.size(), 20u);
  EXPECT_EQ(found.front().invoice.id, "m24");
  EXPECT_EQ(found.back().invoice.id, "m5");
}

TEST_F(BillQueriesTest, BillFieldValuesOnceEachLatestFirstAndByWholeKey) {
  doc({.id = "f1", .number = 20, .date = "2025-05-01", .customFields = R"({"Vehicle no.":"KA01","x":"y"})"});
  // Repeats the value that s7 already has, so the expected list, which holds MH12AB once, shows
  // that repeats are joined.
  doc({.id = "f2", .number = 21, .date = "2025-03-01", .status = "deleted", .customFields = R"({"Vehicle no.":"MH12AB"})"});
  doc({.id = "f3", .number = 22, .date = "2025-03-01", .customFields = R"({"Vehicle no.":"GJ05"})"});
  // The key itself contains quotes, stored escaped inside the JSON. The lookup below passes the
  // plain key, so the read has to match it against the decoded or equally escaped form.
  doc({.id = "f4", .number = 23, .date = "2025-03-01", .customFields = R"({"say \"hi\"":"quoted"})"});
  EXPECT_EQ(queries.documents().billFieldValues("Vehicle no."), (Ids{"KA01", "MH12AB", "GJ05"}));
  EXPECT_EQ(queries.documents().billFieldValues("say \"hi\""), (Ids{"quoted"}));
  EXPECT_TRUE(queries.documents().billFieldValues("never").empty());
  // Only the final full stop is missing compared with the stored key, and nothing is found: a key
  // is never matched by its beginning.
  EXPECT_TRUE(queries.documents().billFieldValues("Vehicle no").empty());
}

TEST_F(BillQueriesTest, OverdueOnlyWhenSomethingIsDueAfterTheDueDate) {
  // The summary is copied out because detail returns a temporary, which is gone at the end of this
  // statement.
  const BillSummary s7 = detail("s7")->summary;  // due 100 - returns: nothing due
  EXPECT_FALSE(s7.overdueOn("2025-05-01"));
  doc({.id = "owed", .number = 30, .total = 1000, .dueDate = "2025-04-10"});
  doc({.id = "undated", .number = 31, .total = 1000});
  const BillSummary owed = detail("owed")->summary;
  // The due date itself still counts as in time; the bill is overdue from the next day. Without a
  // due date it is not overdue however late the day asked about.
  EXPECT_FALSE(owed.overdueOn("2025-04-10"));
  EXPECT_TRUE(owed.overdueOn("2025-04-11"));
  EXPECT_FALSE(detail("undated")->summary.overdueOn("2030-01-01"));
}

// Calls billShop directly, without a database. It starts from the business settings and lays the
// firm over them, but the fields follow different rules: some fall back to the business when the
// firm has none, others are taken from the firm even when empty.
TEST(BillShop, FirmPrintsItsOwnDetailsOverTheBusinessSettings) {
  local::BusinessData business;
  business.name = "Shop";
  business.gstMode = "regular";
  business.gstin = "27AAAAA0000A1Z5";
  business.stateCode = "27";
  business.upiId = "shop@upi";
  business.phone = "111";
  business.moreDetails = R"([{"name":"PAN","value":"AAAAA0000A","print":true}])";

  // With no firm the settings come back unchanged in every field.
  EXPECT_EQ(billShop(business, std::nullopt), business);

  local::Firm firm;
  firm.id = "f";
  firm.name = "Branch";
  // Text that can't be read as a list of details counts as having none, so the business's details
  // are kept, as checked further down.
  firm.moreDetails = "not json";
  local::BusinessData shop = billShop(business, firm);
  EXPECT_EQ(shop.name, "Branch");
  // The business has no legal name at this point, so its ordinary name stands in for it. The
  // firm's name "Branch" is not used as a legal name.
  EXPECT_EQ(shop.legalName, "Shop");
  // The mode follows the firm's GSTIN. Were the business's "regular" kept here, the bill would
  // claim a registration that this firm has no number for.
  EXPECT_EQ(shop.gstMode, "none");  // a firm without a GSTIN
  EXPECT_EQ(shop.gstin, std::nullopt);
  EXPECT_EQ(shop.phone, std::nullopt);  // the firm's, even when empty
  // State code, details and UPI id fall back to the business when the firm leaves them empty,
  // unlike the phone and the GSTIN.
  EXPECT_EQ(shop.stateCode, "27");
  EXPECT_EQ(shop.moreDetails, business.moreDetails);
  EXPECT_EQ(shop.upiId, "shop@upi");

  // With a GSTIN of its own the firm takes over the business's mode, "regular", and its own state
  // code 29 replaces 27. Its details now parse, so they replace the business's list whole and are
  // not merged with it.
  firm.gstin = "29BBBBB1111B1Z5";
  firm.stateCode = "29";
  firm.moreDetails = R"([{"name":"FSSAI","value":"12345678901234","print":true}])";
  business.legalName = "Shop Pvt Ltd";
  shop = billShop(business, firm);
  EXPECT_EQ(shop.gstMode, "regular");
  EXPECT_EQ(shop.legalName, "Shop Pvt Ltd");
  EXPECT_EQ(shop.stateCode, "29");
  EXPECT_EQ(shop.moreDetails, firm.moreDetails);
}

// Covers the lookup in front of billShop: the firm is found through the document. An id that leads
// to no firm row gives the plain business settings, so the bill can still be shown.
TEST_F(BillQueriesTest, ShopOfTheDocumentsFirm) {
  sql::insert(db.connection(), local::FirmsCompanion{.id = firmF, .name = std::string("Branch")});
  doc({.id = "fb", .number = 40, .firm = firmF});
  EXPECT_EQ(detail("fb")->shop.name, "Branch");
  doc({.id = "gone-firm", .number = 41, .firm = firmG});
  EXPECT_EQ(detail("gone-firm")->shop.name, "Shop");
}

TEST_F(BillQueriesTest, RepeatBillsWithTheirPartyMadeCountAndMakerPrefix) {
  // One device holds three series. The prefix expected later is INV-A, though INV-B was added
  // before it and EST comes before it in the alphabet, so neither rule alone picks the prefix.
  series("s-d1a", "INV-B", "dev1");
  series("s-d1b", "INV-A", "dev1");
  series("s-d1c", "EST", "dev1");
  party("p0", "bharat");
  // Every schedule made here belongs to dev1 and differs only in id, party, start and whether it
  // is deleted. A deleted one keeps its row and gets a deletion time.
  const auto schedule = [&](const std::string& id, const std::string& partyId, const std::string& start,
                            bool deleted = false) {
    local::RepeatBillsCompanion row{.id = id, .partyId = partyId};
    row.lines = std::string("[]");
    row.frequency = std::string("monthly");
    row.startOn = start;
    row.makerDeviceId = std::string("dev1");
    if (deleted) row.deletedAt = std::optional(core::fromMillis(5));
    sql::insert(db.connection(), row);
  };
  schedule("r1", "p1", "2025-02-01");
  schedule("r2", "p0", "2025-01-01");
  schedule("r3", "p1", "2025-01-01");
  // Neither this schedule, whose party has no row, nor the deleted r5 may appear in the result.
  schedule("r4", "missing", "2025-01-01");
  schedule("r5", "p1", "2025-01-01", true);
  // A cancelled bill still counts as made, so r1 shows 2 and not 1. Leaving it out would make the
  // schedule look as if a turn had been missed.
  doc({.id = "rb1", .number = 50, .date = "2025-02-01", .status = "cancelled", .repeatBill = "r1"});
  doc({.id = "rb2", .number = 51, .date = "2025-03-01", .repeatBill = "r1"});

  const auto rows = firstOf(queries.documents().repeatBills());
  Ids ids;
  for (const auto& row : rows) ids.push_back(row.repeatBill.id);
  EXPECT_EQ(ids, (Ids{"r3", "r1", "r2"}));  // "Asha" before "bharat" without regard to case, then by start
  // Index 1 is r1, after r3, which has the same party but an earlier start. The last date is the
  // latest bill date, 2025-03-01, and it stays empty for r3, which has made none.
  EXPECT_EQ(rows[1].made, 2);
  EXPECT_EQ(rows[1].lastMade, "2025-03-01");
  EXPECT_EQ(rows[1].makerPrefix, "INV-A");
  EXPECT_EQ(rows[0].made, 0);
  EXPECT_FALSE(rows[0].lastMade);
}

// ---- Items and stock

class ItemQueriesTest : public testing::ScreenQueriesTest {
protected:
  // Sets up a parent with one live and one deleted variant, an item whose tax rate row is missing,
  // and stock spread over godowns and firms. The quantities are chosen so that a wrongly added row
  // shows up in the sum.
  void SetUp() override {
    sql::insert(db.connection(), local::TaxRatesCompanion{.id = std::string("gst18"), .label = std::string("GST 18"),
                                                          .rateBp = std::int64_t{1800}});
    add(item("shirt", "Shirt").copyWith({.taxRateId = std::optional<std::string>("gst18"),
                                         .trackStock = true,
                                         .option1 = std::optional<std::string>("Size")}));
    add(item("shirt-m", "shirt M").copyWith({.trackStock = true, .parentItemId = std::optional<std::string>("shirt")}));
    add(item("shirt-l", "Shirt L").copyWith({.parentItemId = std::optional<std::string>("shirt"),
                                             .deletedAt = std::optional(core::fromMillis(9))}));
    add(item("soap", "Soap 100%").copyWith({.trackStock = true,
                                            .category = std::optional<std::string>("Bath"),
                                            .barcode = std::optional<std::string>("890123"),
                                            .lowStockMilli = std::optional<std::int64_t>(5000),
                                            .brand = std::optional<std::string>("acme")}));
    // The empty category must not turn up as a choice in the category list. The brand differs from
    // that of soap only in its first letter's case.
    add(item("oil", "Oil").copyWith({.taxRateId = std::optional<std::string>("gone"),
                                     .category = std::optional<std::string>(""),
                                     .brand = std::optional<std::string>("Acme")}));
    move({.id = "m1", .item = "shirt", .qty = 1000});
    move({.id = "m2", .item = "shirt-m", .qty = 2000});
    move({.id = "m3", .item = "shirt-l", .qty = 4000});
    move({.id = "m4", .item = "soap", .qty = 5000});
    // Oil sums to 3000 - 3000 + 700 + 200 + 50 = 950 over all places. Godown gd1 nets to 0 but
    // does have movements, which is not the same as a place never used.
    move({.id = "g1", .item = "oil", .qty = 3000, .godown = "gd1", .firm = firmF});
    move({.id = "g2", .item = "oil", .qty = -3000, .godown = "gd1", .firm = firmF});
    move({.id = "g3", .item = "oil", .qty = 700});
    move({.id = "g4", .item = "oil", .qty = 200, .firm = firmG});
    move({.id = "g5", .item = "oil", .qty = 50, .godown = "gd2", .firm = firmF});
  }

  // Keyed by id for looking up single rows, which loses the list's order. Tests that care about
  // the order use names instead.
  std::map<std::string, ItemStock> listed(const std::string& search = {}) {
    std::map<std::string, ItemStock> rows;
    for (const ItemStock& row : firstOf(queries.items().items(search))) rows.emplace(row.item.id, row);
    return rows;
  }
  Ids names(const std::string& search) {
    Ids found;
    for (const ItemStock& row : firstOf(queries.items().items(search))) found.push_back(row.item.id);
    return found;
  }
};

TEST_F(ItemQueriesTest, ItemListCarriesStockOfLiveVariantsAndRate) {
  const auto rows = listed();
  // The name "shirt M" sits between "Shirt" and "Soap 100%", so capitals are ignored in sorting; a
  // plain byte order would put it last. The deleted shirt-l is left out.
  EXPECT_EQ(names(""), (Ids{"oil", "shirt", "shirt-m", "soap"}));
  // A parent adds its live variants: 1000 + 2000 = 3000. The 4000 of the deleted shirt-l would
  // make it 7000.
  EXPECT_EQ(rows.at("shirt").stockMilli, 3000);  // its own and the live variant's
  EXPECT_EQ(rows.at("shirt-m").stockMilli, 2000);
  EXPECT_EQ(rows.at("shirt").rateBp, 1800);
  EXPECT_EQ(rows.at("oil").rateBp, 0);  // rate row missing
  EXPECT_EQ(rows.at("oil").stockMilli, 950);
}

// Names match on a part and in either case, while a barcode must match in full once the spaces
// around it are removed, so 8901 does not find 890123. A typed percent sign finds only the name
// that contains one.
TEST_F(ItemQueriesTest, SearchByNameLiterallyOrByTheWholeTrimmedBarcode) {
  struct Case {
    std::string search;
    Ids expected;
  };
  const std::vector<Case> cases{
      {"SHIRT", {"shirt", "shirt-m"}}, {"  890123 ", {"soap"}}, {"8901", {}}, {"100%", {"soap"}},
      {"%", {"soap"}},                 {"_", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    EXPECT_EQ(names(c.search), c.expected);
  }
}

TEST_F(ItemQueriesTest, OneItemByIdEqualsItsListRowAndFindsBinnedOnes) {
  const auto rows = listed();
  for (const std::string id : {"shirt", "shirt-m", "oil"}) {
    SCOPED_TRACE(id);
    const auto one = firstOf(queries.items().item(id));
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->item, rows.at(id).item);
    EXPECT_EQ(one->stockMilli, rows.at(id).stockMilli);
    EXPECT_EQ(one->rateBp, rows.at(id).rateBp);
  }
  // Reading by id does not leave out deleted items, unlike the list, and the item still has its
  // own stock of 4000.
  const auto binned = firstOf(queries.items().item("shirt-l"));
  ASSERT_TRUE(binned.has_value());
  EXPECT_EQ(binned->stockMilli, 4000);
  EXPECT_FALSE(firstOf(queries.items().item("nobody")).has_value());
}

// The items list's light read must show what the full item list shows: the
// same items in the same order, the same stock (its totals read apart) and
// rate, for every search; and a movement reaches the totals without reading
// the rows again.
TEST_F(ItemQueriesTest, TheListsLightReadAgreesWithTheFullItemList) {
  // A variant whose parent went to the bin lists like any product.
  add(item("cap", "Cap").copyWith({.option1 = std::optional<std::string>("Size"),
                                   .deletedAt = std::optional(core::fromMillis(9))}));
  // Its parent is deleted, so the full and the light list must both show it, and it must not be
  // marked as a listed variant.
  add(item("cap-s", "Cap S").copyWith({.trackStock = true, .parentItemId = std::optional<std::string>("cap")}));
  move({.id = "c1", .item = "cap-s", .qty = 6000});
  for (const std::string search : {"", "SHIRT", "  890123 ", "100%", "cap", "nothing"}) {
    SCOPED_TRACE(search);
    const auto full = firstOf(queries.items().items(search));
    const auto light = firstOf(queries.items().itemList(search));
    const auto totals = firstOf(queries.items().stockTotals());
    ASSERT_EQ(light.size(), full.size());
    for (std::size_t n = 0; n < full.size(); ++n) {
      EXPECT_EQ(light[n].item.id, full[n].item.id);
      // Stock is checked by two routes: totals for all items, read once, and a read for the single
      // id. For shirt both must add the live variant, even though only the parent's id is passed
      // to stockOf.
      EXPECT_EQ(totals.of(light[n].item), full[n].stockMilli) << full[n].item.id;
      EXPECT_EQ(queries.items().stockOf({light[n].item.id}).of(light[n].item), full[n].stockMilli) << full[n].item.id;
      EXPECT_EQ(light[n].rateBp, full[n].rateBp);
      EXPECT_EQ(light[n].item.category, full[n].item.category);
      EXPECT_EQ(light[n].item.option1, full[n].item.option1);
    }
  }
  // The head read gives the first rows of the same order. With cap-s added the list begins with
  // cap-s and oil, so index 1 is compared with oil.
  const auto head = queries.items().itemListHead("", 2);
  ASSERT_EQ(head.size(), 2u);
  EXPECT_EQ(head[1].item.id, firstOf(queries.items().itemList())[1].item.id);
  std::map<std::string, bool> parentLive;
  // True only for a variant whose parent is itself in the list: shirt-m has shirt, while the
  // parent of cap-s is deleted. The others have no parent.
  for (const ItemListRow& row : firstOf(queries.items().itemList())) parentLive[row.item.id] = row.isListedVariant();
  EXPECT_EQ(parentLive, (std::map<std::string, bool>{{"cap-s", false}, {"oil", false}, {"shirt", false},
                                                     {"shirt-m", true}, {"soap", false}}));

  int rowsRead = 0;
  std::int64_t shirtStock = 0;
  // Subscribing delivers the current rows at once, so the count is 1 before the movement and has
  // to stay there.
  const Subscription rows = queries.items().itemList().subscribe([&](const std::vector<ItemListRow>&) { ++rowsRead; });
  const Subscription stock = queries.items().stockTotals().subscribe([&](const StockTotals& totals) {
    // The totals need the item and not just its id to work out a figure. After 500 more for the
    // variant, shirt goes from 3000 to 3500.
    shirtStock = totals.of(firstOf(queries.items().item("shirt"))->item);
  });
  move({.id = "m9", .item = "shirt-m", .qty = 500});
  EXPECT_EQ(rowsRead, 1);
  EXPECT_EQ(shirtStock, 3500);
}

// Followed totals, read after each change, agree with a fresh read for every
// item: an added movement, a variant's (its parent's figure), and an item
// whose every movement went (nothing, not its old sum). A value handed out
// earlier keeps its figures.
TEST_F(ItemQueriesTest, FollowedStockTotalsAgreeWithAFreshReadAndKeepWhatWasHandedOut) {
  const std::vector<std::string> ids{"shirt", "shirt-m", "soap", "oil"};
  // Keeps a copy of every delivery, the first included, so that the oldest can be checked again
  // after all later changes.
  std::vector<StockTotals> delivered;
  const Subscription stock =
      queries.items().stockTotals().subscribe([&](const StockTotals& totals) { delivered.push_back(totals); });
  // An ASSERT in here leaves only this lambda and not the test, so later steps still run after a
  // failure.
  const auto expectFresh = [&] {
    ASSERT_FALSE(delivered.empty());
    for (const std::string& id : ids) {
      const auto row = firstOf(queries.items().item(id));
      ASSERT_TRUE(row.has_value()) << id;
      EXPECT_EQ(delivered.back().of(row->item), queries.items().stockOf({id}).of(row->item)) << id;
    }
  };
  // The delete is raw SQL, so the changed table is named by hand in the same transaction. The
  // followed totals depend on hearing about stock_movements; without that the last delivery would
  // still hold the old sum.
  const auto dropMovements = [&](const std::string& item) {
    sql::inTransaction(db.connection(), [&] {
      db.connection().exec("DELETE FROM stock_movements WHERE item_id = '" + item + "'");
      db.connection().markChanged("stock_movements");
    });
  };
  struct Step {
    std::string label;
    std::function<void()> change;
  };
  // The order matters: soap first rises to 5250 and then loses all its rows, and a movement of
  // another item follows, to show that the dropped figure does not come back.
  const std::vector<Step> steps{
      {"a movement added", [&] { move({.id = "n1", .item = "soap", .qty = 250}); }},
      {"a variant's movement", [&] { move({.id = "n2", .item = "shirt-m", .qty = -500}); }},
      {"every movement of an item gone", [&] { dropMovements("soap"); }},
      {"a movement after that", [&] { move({.id = "n3", .item = "oil", .qty = 10}); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    step.change();
    expectFresh();
  }
  const auto soap = firstOf(queries.items().item("soap"));
  const auto shirt = firstOf(queries.items().item("shirt"));
  // The last delivery gives 0 for soap, while the first still gives 5000, and 3000 for shirt.
  // Updating shared figures in place would have altered the first one too.
  EXPECT_EQ(delivered.back().of(soap->item), 0);
  EXPECT_EQ(delivered.front().of(soap->item), 5000);
  EXPECT_EQ(delivered.front().of(shirt->item), 3000);
}

// Tracked items without options are low at or below their level, and a missing level acts as 0:
// stock 0 is low and stock 1 is not. An untracked item, or one that only groups variants, is not
// reported even at 0.
TEST(ItemStockRule, RunningLow) {
  struct Case {
    std::string label;
    bool track;
    std::optional<std::string> options;
    std::optional<std::int64_t> level;
    std::int64_t stock;
    bool expected;
  };
  const std::vector<Case> cases{
      {"nothing left, no level", true, std::nullopt, std::nullopt, 0, true},
      {"below nothing", true, std::nullopt, std::nullopt, -5, true},
      {"some left, no level", true, std::nullopt, std::nullopt, 1, false},
      {"at the level", true, std::nullopt, 5000, 5000, true},
      {"just above the level", true, std::nullopt, 5000, 5001, false},
      {"not tracked", false, std::nullopt, 5000, 0, false},
      {"has variants", true, "Size", 5000, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ItemStock row;
    row.item.trackStock = c.track;
    row.item.option1 = c.options;
    row.item.lowStockMilli = c.level;
    row.stockMilli = c.stock;
    EXPECT_EQ(row.runningLow(), c.expected);
  }
}

// The last argument of stockHere names the first firm. Rows without a firm are counted as its own,
// and no godown means the main place, not every place.
TEST_F(ItemQueriesTest, StockHereCountsTheSpotAndTheFirstFirmsUnassignedRows) {
  struct Case {
    std::string label;
    std::optional<std::string> firm, godown;
    std::int64_t expected;
  };
  // The main place holds 700 without a firm and 200 of firmG. Any firm gives 900, the first firm
  // gets the 700, and firmG gets its 200 only.
  const std::vector<Case> cases{
      {"main place, any firm", std::nullopt, std::nullopt, 900},
      {"main place of the first firm takes rows without a firm", firmF, std::nullopt, 700},
      {"main place of another firm", firmG, std::nullopt, 200},
      {"a godown", firmF, "gd2", 50},
      {"emptied godown", std::nullopt, "gd1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(queries.items().stockHere("oil", c.firm, c.godown, firmF), c.expected);
  }
}

TEST_F(ItemQueriesTest, StockByPlaceGodownAndFirm) {
  using Stock = std::map<std::string, std::int64_t>;
  using Grouped = std::map<std::optional<std::string>, std::int64_t>;
  // The prefix "firm1:" asks for the first firm, so rows without a firm are added to its own: for
  // oil 3000 - 3000 + 700 + 50 = 750, over all godowns. With "firm:" only its own rows count,
  // which leaves 50. Shirt shows its own 1000 here, as variants are not added to the parent, and
  // the deleted shirt-l is listed.
  EXPECT_EQ(firstOf(queries.items().stockInPlace("firm1:" + firmF)),
            (Stock{{"oil", 750}, {"shirt", 1000}, {"shirt-m", 2000}, {"shirt-l", 4000}, {"soap", 5000}}));
  EXPECT_EQ(firstOf(queries.items().stockInPlace("firm:" + firmF)), (Stock{{"oil", 50}}));
  EXPECT_EQ(firstOf(queries.items().stockInPlace("gd2")), (Stock{{"oil", 50}}));
  EXPECT_EQ(firstOf(queries.items().stockInPlace("nowhere")), Stock{});
  // The key without a value stands for the main place here and for rows without a firm in the next
  // check. Godown gd1 stays listed at 0 because it has movements.
  EXPECT_EQ(firstOf(queries.items().stockByGodown("oil")), (Grouped{{std::nullopt, 900}, {"gd1", 0}, {"gd2", 50}}));
  EXPECT_EQ(firstOf(queries.items().stockByFirm("oil")), (Grouped{{std::nullopt, 700}, {firmF, 50}, {firmG, 200}}));
}

TEST_F(ItemQueriesTest, BrandsCategoriesAndDeletedItems) {
  const Ids brands = firstOf(queries.items().brands());
  ASSERT_EQ(brands.size(), 2u);  // differing only in case: both, next to each other
  // Compared as a set, as the order of two brands that differ only in case is left open.
  EXPECT_EQ(std::set<std::string>(brands.begin(), brands.end()), (std::set<std::string>{"Acme", "acme"}));
  EXPECT_EQ(firstOf(queries.items().categories(CategoryOf::items)), (Ids{"Bath"}));
  party("p1", "A", std::nullopt, false, "Wholesale");
  party("p2", "B", std::nullopt, true, "Gone");
  EXPECT_EQ(firstOf(queries.items().categories(CategoryOf::parties)), (Ids{"Wholesale"}));
  Ids deleted;
  for (const auto& row : firstOf(queries.items().deletedItems())) deleted.push_back(row.id);
  EXPECT_EQ(deleted, (Ids{"shirt-l"}));
}

// Both counters start at 1 from the delivery on subscribing. Adding a party runs only the party
// query again, so a change to one table does not reload the other's list.
TEST_F(ItemQueriesTest, CategoriesWatchOnlyTheChosenTable) {
  int items = 0;
  int parties = 0;
  const Subscription a = queries.items().categories(CategoryOf::items).subscribe([&](const Ids&) { ++items; });
  const Subscription b = queries.items().categories(CategoryOf::parties).subscribe([&](const Ids&) { ++parties; });
  party("p1", "A", std::nullopt, false, "Retail");
  EXPECT_EQ(items, 1);
  EXPECT_EQ(parties, 2);
}

TEST_F(ItemQueriesTest, GodownsAndTransfers) {
  sql::insert(db.connection(), local::GodownsCompanion{.id = std::string("gd1"), .name = std::string("back")});
  sql::insert(db.connection(), local::GodownsCompanion{.id = std::string("gd2"), .name = std::string("Annex"),
                                                       .isActive = false});
  Ids active, all;
  // Without an argument only active godowns are read; passing true adds the inactive Annex. The
  // order is by name, which is why gd2 comes before gd1.
  for (const auto& g : firstOf(queries.places().godowns())) active.push_back(g.id);
  for (const auto& g : firstOf(queries.places().godowns(true))) all.push_back(g.id);
  EXPECT_EQ(active, (Ids{"gd1"}));
  EXPECT_EQ(all, (Ids{"gd2", "gd1"}));

  const auto transfer = [&](const std::string& id, const std::string& number, const std::string& date,
                            const std::string& status) {
    sql::insert(db.connection(), local::StockTransfersCompanion{.id = id, .number = number, .transferDate = date,
                                                                .status = status});
  };
  transfer("t1", "TR-0001", "2025-04-01", "final");
  transfer("t2", "TR-0002", "2025-04-01", "cancelled");
  transfer("t3", "TR-0003", "2025-03-01", "final");
  for (int n = 1; n <= 2; ++n) {
    sql::insert(db.connection(), local::StockTransferLinesCompanion{.id = "tl" + std::to_string(n), .transferId = std::string("t1"),
                                                                    .itemId = std::string("oil"), .position = std::int64_t{n},
                                                                    .qtyMilli = std::int64_t{1000}});
  }
  Ids order;
  std::vector<std::int64_t> counts;
  for (const auto& t : firstOf(queries.places().transfers())) {
    order.push_back(t.transfer.id);
    counts.push_back(t.lineCount);
  }
  // Latest date first; t1 and t2 share a date, and the later number leads. The cancelled t2 stays
  // in the list, and transfers without lines show a count of 0 and are not dropped.
  EXPECT_EQ(order, (Ids{"t2", "t1", "t3"}));
  EXPECT_EQ(counts, (std::vector<std::int64_t>{0, 2, 0}));
}

// ---- Batches and serial numbers

class BatchQueriesTest : public testing::ScreenQueriesTest {
protected:
  void batch(const std::string& id, const std::string& itemId, const std::string& number,
             std::optional<std::string> expiry) {
    local::BatchesCompanion row{.id = id, .itemId = itemId, .number = number};
    row.expiryOn = expiry;
    sql::insert(db.connection(), row);
  }
  void serial(const std::string& id, const std::string& itemId, const std::string& number, std::int64_t direction,
              const std::string& date, std::optional<std::string> invoice = std::nullopt) {
    local::SerialEntriesCompanion row{.id = id, .itemId = itemId, .serial = number};
    row.direction = direction;
    row.occurredOn = date;
    row.invoiceId = invoice;
    // The kind follows the sign of the direction, so the two can't disagree in a test.
    row.kind = std::string(direction > 0 ? "purchase" : "sale");
    sql::insert(db.connection(), row);
  }
  Ids batchIds(bool oldestFirst) {
    Ids ids;
    for (const auto& b : firstOf(queries.items().batches("med", oldestFirst))) ids.push_back(b.id);
    return ids;
  }
};

TEST_F(BatchQueriesTest, BatchOrderWithAndWithoutOldestFirst) {
  add(item("med", "Syrup"));
  batch("june", "med", "B2", "2026-06-30");
  batch("march", "med", "B1", "2026-03-31");
  // Gets no movement at all, so it has an expiry date but no purchase date. It comes first when
  // ordered by expiry and last when ordered oldest first.
  batch("never", "med", "B0", "2026-01-31");
  batch("undated", "med", "A9", std::nullopt);
  batch("march2", "med", "A1", "2026-03-31");
  move({.id = "m1", .item = "med", .qty = 1000, .kind = "purchase", .date = "2025-04-01", .batch = "june"});
  move({.id = "m2", .item = "med", .qty = 1000, .kind = "purchase", .date = "2025-04-05", .batch = "march"});
  move({.id = "m3", .item = "med", .qty = 1000, .kind = "purchase", .date = "2025-04-05", .batch = "march2"});
  move({.id = "m4", .item = "med", .qty = 1000, .kind = "purchase", .date = "2025-04-09", .batch = "undated"});
  move({.id = "m5", .item = "med", .qty = -3000, .date = "2025-04-10", .batch = "march"});
  // Ordered by expiry, with the undated batch last. The two March batches tie, and the number
  // decides: A1 before B1, though B1 was added first.
  EXPECT_EQ(batchIds(false), (Ids{"never", "march2", "march", "june", "undated"}));
  // Ordered by the day each batch came in: june on 1 April, the March pair on 5 April, undated on
  // 9 April. The batch that never came in goes last.
  EXPECT_EQ(batchIds(true), (Ids{"june", "march2", "march", "undated", "never"}));
  const auto batches = firstOf(queries.items().batches("med", false));
  // Index 2 is the batch "march": 1000 in less 3000 out is -2000.
  EXPECT_EQ(batches[2].stockMilli, -2000);  // below nothing, still listed
}

// The limit day is included: a batch expiring on 2025-04-30 is listed for that day and one
// expiring on 1 May is not. Batches without an expiry date are left out.
TEST_F(BatchQueriesTest, ExpiringBatchesHaveStockAndALiveItem) {
  add(item("med", "Syrup"));
  add(item("old", "Old").copyWith({.deletedAt = std::optional(core::fromMillis(1))}));
  batch("b1", "med", "B1", "2025-04-30");  // expires on the day
  batch("b2", "med", "B2", "2024-01-01");  // already expired
  batch("b3", "med", "B3", "2025-05-01");  // later
  batch("b4", "med", "B4", "2025-01-01");  // no stock left
  batch("b5", "old", "B5", "2025-01-01");  // deleted item
  batch("b6", "med", "B6", std::nullopt);
  for (const std::string id : {"b1", "b2", "b3", "b4", "b5", "b6"}) {
    move({.id = "in-" + id, .item = id == "b5" ? "old" : "med", .qty = 1000, .batch = id});
  }
  move({.id = "out-b4", .item = "med", .qty = -1000, .batch = "b4"});
  const auto rows = firstOf(queries.items().expiringBatches("2025-04-30"));
  Ids ids;
  for (const auto& row : rows) ids.push_back(row.batch.id);
  // The order is by expiry and not by number, so B2 of 2024 comes before B1.
  EXPECT_EQ(ids, (Ids{"b2", "b1"}));
  EXPECT_EQ(rows[0].itemName, "Syrup");
  EXPECT_EQ(rows[0].batch.stockMilli, 1000);
}

// A serial's balance is the sum of its directions per item. Above 0 it is in stock; anything but 0
// or 1 is a problem, as one piece can't be held twice or go out without coming in.
TEST_F(BatchQueriesTest, SerialBalancesInStockProblemsAndHolder) {
  add(item("tv", "TV"));
  add(item("fan", "Fan"));
  serial("e1", "tv", "SN1", 1, "2025-01-01");
  serial("e2", "tv", "SN1", -1, "2025-01-02");
  serial("e3", "tv", "SN1", 1, "2025-01-03");  // sold and returned: in stock
  serial("e4", "tv", "SN2", 1, "2025-01-01");
  serial("e5", "tv", "SN2", 1, "2025-01-02");  // bought twice
  serial("e6", "tv", "SN3", -1, "2025-01-02");  // sold without coming in
  serial("e7", "fan", "SN1", 1, "2025-01-01");  // the same number under another item
  EXPECT_EQ(firstOf(queries.items().serialsInStock("tv")), (Ids{"SN1", "SN2"}));
  // SN2 has a balance of 2 but belongs to one item only, so it can be named. SN1 is in stock under
  // both tv and fan, and no item is picked by guessing.
  EXPECT_EQ(queries.items().itemOfSerialInStock("SN2"), "tv");
  EXPECT_EQ(queries.items().itemOfSerialInStock("SN1"), std::nullopt);  // two holders
  EXPECT_EQ(queries.items().itemOfSerialInStock("SN3"), std::nullopt);
  const auto problems = firstOf(queries.items().serialProblems());
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], (SerialProblem{"tv", "SN2", 2}));
  EXPECT_EQ(problems[1], (SerialProblem{"tv", "SN3", -1}));
}

TEST_F(BatchQueriesTest, SerialHistoryNormalisesTheSearchAndNamesTheDocument) {
  series("s-inv", "INV");
  party("p1", "Asha");
  add(item("tv", "TV"));
  add(item("fan", "Fan"));
  doc({.id = "s1", .number = 3, .party = "p1"});
  // Both lines sell the same item on one bill with different warranties, 12 and 24 months. The
  // history gives a single figure, 24, and neither their sum nor a row for each line.
  line({.id = "l1", .invoice = "s1", .item = "tv", .details = R"({"warranty_months":12})"});
  line({.id = "l2", .invoice = "s1", .item = "tv", .position = 2, .details = R"({"warranty_months":24})"});
  serial("e1", "tv", "AB12X", 1, "2025-01-01");
  serial("e2", "tv", "AB12X", -1, "2025-01-05", "s1");
  serial("e3", "fan", "AB12", 1, "2025-01-02");
  serial("e4", "tv", "ZZ_9", 1, "2025-01-02");
  serial("e5", "gone", "AB123", 1, "2025-01-02");  // no item row

  // The search becomes AB12 before matching: spaces go and letters turn into capitals. It finds
  // part of a serial too, so AB12X is included, while AB123 is left out as its item has no row.
  const auto rows = firstOf(queries.items().serialHistory("ab 12", std::nullopt));
  Ids ids;
  for (const auto& row : rows) ids.push_back(row.serial + "@" + row.occurredOn);
  // Sorted by serial and then by date, so the fan's AB12 comes before the older entry of AB12X.
  EXPECT_EQ(ids, (Ids{"AB12@2025-01-02", "AB12X@2025-01-01", "AB12X@2025-01-05"}));
  // This entry is not tied to a bill, so document type and number stay empty; the row is still
  // returned.
  EXPECT_FALSE(rows[1].docType);
  EXPECT_FALSE(rows[1].number);
  EXPECT_EQ(rows[2].docType, domain::documents::DocumentKind::sale);
  EXPECT_EQ(rows[2].number, "INV-0003");
  EXPECT_EQ(rows[2].party, "Asha");
  EXPECT_EQ(rows[2].warrantyMonths, 24);

  // One letter without an item is too short to search for. The query then reads no tables, so no
  // change would make it run again.
  EXPECT_TRUE(firstOf(queries.items().serialHistory("a", std::nullopt)).empty());
  EXPECT_TRUE(queries.items().serialHistory("a", std::nullopt).tables().empty());
  // With an item chosen, the limit on length is lifted: one letter works, and an empty search
  // returns all three entries of tv.
  EXPECT_EQ(firstOf(queries.items().serialHistory("a", std::string("fan"))).size(), 1u);
  EXPECT_EQ(firstOf(queries.items().serialHistory("", std::string("tv"))).size(), 3u);
  // The underscore is kept and matched as typed in ZZ_9. As a wildcard pattern "Z%9" would have
  // matched that serial as well, so its empty result shows the percent sign is taken literally.
  EXPECT_EQ(firstOf(queries.items().serialHistory("Z_", std::nullopt)).size(), 1u);
  EXPECT_TRUE(firstOf(queries.items().serialHistory("Z%9", std::nullopt)).empty());
}

}  // namespace
}  // namespace tamvio::data::repositories
