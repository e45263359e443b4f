/*
 * Checks the reads behind orders, reservations, containers, loyalty points, bill lists and the
 * dashboard against documents written through ReportBusiness. PromisedGoods starts each test from
 * the bare catalogue and adds documents one at a time, so the expected figures can be written out
 * by hand. HomeFigures generates one larger business for its whole suite and works the figures out
 * again from the generator's account and the ledger rows, so its tests must only read. Live
 * queries are tested by subscribing and looking at what the callback received, which counts on a
 * first delivery before subscribe returns.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/domain_error.h"
#include "data/local/records/money_records.h"
#include "data/local/records/payment_record.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/home_reads.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/place_sql.h"
#include "data/repositories/queries.h"
#include "data/repositories/result_row.h"
#include "report_business.h"

namespace tamvio::data::repositories {
namespace {

using testing::ReportBusiness;
using Line = local::records::InvoiceLineRecord;
using Record = local::records::InvoiceRecord;

// The catalogue of the generated business, documents added one by one.
class PromisedGoods : public ::testing::Test {
protected:
  // The catalogue makes no series for quotations and proformas, so they are added here under the
  // ids that document() builds from the prefix. The jar is applied directly instead of through
  // business.item(), so it is missing from business.items: itemNamed cannot find it and the
  // generator's expected stock ignores it.
  void SetUp() override {
    business.catalogue();
    for (const char* prefix : {"QT", "PF"}) {
      business.run("INSERT INTO invoice_series (id, prefix, owner_device_id) VALUES (?, ?, 'device-1')",
                   {std::string("series-") + prefix, std::string(prefix)});
    }
    sql::inTransaction(business.db(), [&] {
      business.apply("item", jarId, "create",
                     {{"name", "Water jar"}, {"unit", "pcs"}, {"sale_price_paise", 5000}, {"track_stock", true},
                      {"returnable", true}});
    });
  }

  ReportBusiness business;
  // Must stay below `business`: members are built in the order of declaration, and this one is
  // built from the database inside it.
  Queries queries{business.database};
  const std::string jarId = ReportBusiness::uid("item:jar");
  // Shared by lines, documents and container returns. The text before the number ("line:", "doc:",
  // "back:") keeps their ids apart, and counting up keeps two calls with the same content from
  // getting the same id.
  int serial = 0;

  std::string customer(int n) const { return business.customers.at(std::size_t(n)); }
  // Prices each line at 100 paise a unit whatever the item's own price is, which keeps totals easy
  // to follow: a quantity of 10000 is 10 units, so 1000 paise taxable, 90 + 90 tax and 1180 in
  // total. The unit size is set afterwards and does not change the price.
  Line line(const std::string& name, std::int64_t qty, std::int64_t unitSize = 1000) {
    Line built = ReportBusiness::line(ReportBusiness::uid("line:" + std::to_string(++serial)), business.itemNamed(name), qty, 100);
    built.unitSizeMilli = unitSize;
    return built;
  }
  // Starts from an Oil line because the jar has no ItemSpec to build from, then puts the jar's id
  // and name over it. Price and tax stay those of the borrowed line.
  Line jar(std::int64_t qty) {
    Line built = line("Oil", qty);
    built.itemId = jarId;
    built.name = "Water jar";
    return built;
  }
  // A final document; `shape` sets anything beyond type, day, party and lines.
  std::string document(const std::string& type, const std::string& day, std::vector<Line> lines,
                       const std::function<void(Record&)>& shape = {}) {
    // Returns the new document's id. The party is customer 0 unless `shape` changes it; `shape`
    // runs before numbering and totalling, so it may change the lines too, but a total it set
    // would be overwritten.
    Record record;
    record.type = type;
    record.invoiceDate = day;
    record.partyId = customer(0);
    record.lines = std::move(lines);
    if (shape) shape(record);
    const std::string id = ReportBusiness::uid("doc:" + std::to_string(++serial));
    sql::inTransaction(business.db(), [&] {
      // ReportBusiness::finalize knows no prefix for these two types and would throw, so the steps
      // it takes are done here by hand. Such documents do not enter business.docs, so a test
      // cannot look up their totals there.
      if (type != "quotation" && type != "proforma") {
        business.finalize(record, id);
        return;
      }
      const std::string prefix = type == "quotation" ? "QT" : "PF";
      record.seriesId = "series-" + prefix;
      record.number = ++ownNumbers[prefix];
      record.finalizedAt = day + "T11:00:00+05:30";
      ReportBusiness::total(record);
      business.apply("invoice", id, "finalize", record.toJson());
    });
    return id;
  }
  // Goes straight to the store, past the generator's account: business.docs still says "final" for
  // the document afterwards. Tests that use it may read the recorded total, but not the recorded
  // status.
  void cancel(const std::string& id) {
    sql::inTransaction(business.db(), [&] {
      business.apply("invoice", id, "cancel", {{"cancelled_at", "2026-04-20T12:00:00Z"}, {"cancel_reason", "x"}});
    });
  }
  // The source id is captured by value, because the returned function is called after the argument
  // may be gone.
  static std::function<void(Record&)> from(const std::string& source) {
    return [source](Record& r) { r.sourceDocumentId = source; };
  }

  // The last number given per prefix, starting from 1, apart from the numbers the generator keeps
  // for its own series.
  std::map<std::string, int> ownNumbers;
};

// Keeps the order of the lines, so one comparison checks both the figures and which line each
// belongs to.
std::vector<std::int64_t> pendingOf(const std::vector<OrderPending>& lines) {
  std::vector<std::int64_t> figures;
  for (const OrderPending& line : lines) figures.push_back(line.pendingMilli);
  return figures;
}

TEST_F(PromisedGoods, OrderPendingUsesUpOnlyFinalSalesMadeFromTheOrder) {
  // Quantities are thousandths of the line's own unit, and the unit size is thousandths of a
  // piece. This line therefore asks for 10 x 12 = 120 pieces, while its pending figure is still
  // given in boxes. The 60 pieces billed below are 5 boxes and leave 5000.
  Line boxes = line("Oil", 10000, 12000);  // 10 boxes of 12
  Line loose = line("Oil", 5000);
  Line service = line("Oil", 2000);
  // Without an item there is nothing to match a sale's lines with, so this line's 2000 must stay
  // pending whatever is billed.
  service.itemId.reset();
  const std::string order = document("sale_order", "2026-04-01", {boxes, loose, service});
  document("sale", "2026-04-02", {line("Oil", 60000)}, from(order));  // 60 pieces
  // A cancelled sale gives its 30 pieces back to the order. Had they counted, 90 pieces would be
  // billed and only 2500 of the boxes left.
  cancel(document("sale", "2026-04-02", {line("Oil", 30000)}, from(order)));
  document("sale", "2026-04-02", {line("Oil", 90000)});  // not from the order

  const std::vector<OrderPending> lines = queries.documents().orderPending(order);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].line.id, boxes.id);
  EXPECT_EQ(lines[2].line.id, service.id);
  // 5 boxes to go; the loose line untouched; the line without an item stays whole.
  EXPECT_EQ(pendingOf(lines), (std::vector<std::int64_t>{5000, 5000, 2000}));
  EXPECT_TRUE(lines[0].stillPending());

  // Billing beyond the order leaves every line of the item at 0, never below.
  document("sale", "2026-04-03", {line("Oil", 500000)}, from(order));
  // The final sales from the order now come to 560 pieces against the 125 ordered on its two Oil
  // lines, so both are used up and the rest is dropped instead of turning into a negative figure.
  EXPECT_EQ(pendingOf(queries.documents().orderPending(order)), (std::vector<std::int64_t>{0, 0, 2000}));
  EXPECT_TRUE(queries.documents().orderPending("no-such-order").empty());
}

TEST_F(PromisedGoods, OpenOrdersCoverEveryFinalOrderWithSomethingToBill) {
  const std::string oldest = document("sale_order", "2026-04-01", {line("Oil", 5000)});
  document("sale", "2026-04-02", {line("Oil", 2000)}, from(oldest));
  cancel(document("sale_order", "2026-04-01", {line("Oil", 5000)}));
  // More than a thousand newer orders, each billed in full.
  sql::inTransaction(business.db(), [&] {
    // These orders are dated after the oldest open one. A read that looked at only the newest
    // thousand orders before dropping the billed ones would lose the order of 1 April. Order and
    // sale have the same item and quantity, so nothing is left pending on them.
    for (int n = 0; n < 1001; ++n) {
      const std::string order = ReportBusiness::uid("full-order:" + std::to_string(n));
      Record record;
      record.type = "sale_order";
      record.invoiceDate = "2026-04-03";
      record.lines = {line("Rice", 1000)};
      business.finalize(record, order);
      Record sale;
      sale.type = "sale";
      sale.invoiceDate = "2026-04-03";
      sale.sourceDocumentId = order;
      sale.lines = {line("Rice", 1000)};
      business.finalize(sale, order + ":sale");
    }
  });
  const std::string newest = document("sale_order", "2026-04-05", {line("Rice", 1000)});

  const std::vector<BillSummary> open = queries.documents().openOrders();
  // Two are left: the oldest with 3000 of its 5000 still to bill, and the newest with nothing
  // billed. The cancelled order is out although nothing was billed from it. The older order comes
  // first.
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0].invoice.id, oldest);
  EXPECT_EQ(open[0].billNumber, "SO-0001");
  EXPECT_EQ(open[0].partyName, "Customer 0");
  EXPECT_EQ(open[1].invoice.id, newest);
}

TEST_F(PromisedGoods, ReservationsFollowWhatEachKindOfDocumentStillHolds) {
  const std::string today = "2026-04-10";
  // These references point into business.items. They stay valid because nothing is added to the
  // catalogue after SetUp; another item could move the whole vector.
  const testing::ItemSpec& oil = business.itemNamed("Oil");
  const testing::ItemSpec& rice = business.itemNamed("Rice");
  // The Oil line reserves 3 x 12 = 36 pieces. One box of 12 is billed next, so 24000 is expected,
  // in pieces and not in boxes.
  const std::string order = document("sale_order", "2026-04-01", {line("Oil", 3000, 12000), line("Rice", 4000)});
  document("sale", "2026-04-02", {line("Oil", 12000)}, from(order));  // one box billed
  // Valid until the day before `today`, so it has run out and reserves nothing. It still takes the
  // number QT-0001, which is why the next quotation is expected as QT-0002.
  document("quotation", "2026-04-02", {line("Oil", 1000)}, [&](Record& r) { r.validUntil = "2026-04-09"; });
  const std::string open = document("quotation", "2026-04-03", {line("Rice", 2000)},
                                    [&](Record& r) { r.cashCustomerName = "Walk-in"; r.partyId.reset(); });
  // A quotation still holds goods on its last valid day, so the date alone would let this one
  // reserve 7000. It is absent from the expected rows because an order was made from it, and only
  // that order's 1000 counts.
  const std::string quoted = document("quotation", "2026-04-03", {line("Oil", 7000)},
                                      [&](Record& r) { r.validUntil = today; });
  const std::string fromQuote = document("sale_order", "2026-04-04", {line("Oil", 1000)}, from(quoted));
  // A challan holds goods only with reservesStock set. This one leaves it unset, so its 8000 is
  // not expected, though it does take the number DC-0001.
  document("delivery_challan", "2026-04-04", {line("Rice", 8000)});
  const std::string challan = document("delivery_challan", "2026-04-05", {line("Rice", 6000)},
                                       [&](Record& r) { r.reservesStock = true; });
  const std::string billed = document("delivery_challan", "2026-04-05", {line("Rice", 9000)},
                                      [&](Record& r) { r.reservesStock = true; });
  // Bills the full 9000 of the challan made just above, so that challan holds nothing any more and
  // has no row.
  document("sale", "2026-04-06", {line("Rice", 9000)}, from(billed));
  const std::string proforma = document("proforma", "2026-04-06", {line("Oil", 2500)});
  const std::string later = document("sale_order", "2026-04-07", {line("Oil", 1000)});

  const std::vector<Reservation> all = queries.documents().reservations(today);
  // Rows run from the oldest document to the newest, with one row per item of a document. Orders
  // and challans show what is still to bill, not what was first written down.
  const std::vector<Reservation> expected{
      {order, "sale_order", "SO-0001", "Customer 0", "2026-04-01", oil.id, 24000},
      {order, "sale_order", "SO-0001", "Customer 0", "2026-04-01", rice.id, 4000},
      {open, "quotation", "QT-0002", "Walk-in", "2026-04-03", rice.id, 2000},
      {fromQuote, "sale_order", "SO-0002", "Customer 0", "2026-04-04", oil.id, 1000},
      {challan, "delivery_challan", "DC-0002", "Customer 0", "2026-04-05", rice.id, 6000},
      {proforma, "proforma", "PF-0001", "Customer 0", "2026-04-06", oil.id, 2500},
      {later, "sale_order", "SO-0003", "Customer 0", "2026-04-07", oil.id, 1000},
  };
  EXPECT_EQ(all, expected);

  // Leaving out the document being edited, and one item only.
  std::vector<Reservation> riceOnly;
  for (const Reservation& r : expected) {
    // Leaves the order's 4000 and the walk-in quotation's 2000; the challan's 6000 goes with the
    // excluded document.
    if (r.itemId == rice.id && r.documentId != challan) riceOnly.push_back(r);
  }
  EXPECT_EQ(queries.documents().reservations(today, rice.id, challan), riceOnly);
  // Oil is 24000 + 1000 + 2500 + 1000 = 28500 and Rice is 4000 + 2000 + 6000 = 12000, the sums of
  // the rows above.
  EXPECT_EQ(queries.documents().reservedByItem(today),
            (std::map<std::string, std::int64_t>{{oil.id, 28500}, {rice.id, 12000}}));
  // A quotation without an end date keeps reserving weeks later.
  EXPECT_EQ(queries.documents().reservedByItem("2026-05-01").at(rice.id), 12000);
}

TEST_F(PromisedGoods, ContainersHeldCountWhatWentOutAndCameBack) {
  // Customer 0: 3 sold, 1 given back on a credit note, 2 returned.
  const std::string sale = document("sale", "2026-04-01", {jar(3000), line("Oil", 4000)});
  document("credit_note", "2026-04-02", {jar(1000)}, from(sale));
  // Customer 1: 2 on a delivery challan, then billed from it: still 2.
  Line challanLine = jar(2000);
  document("delivery_challan", "2026-04-01", {challanLine}, [&](Record& r) { r.partyId = customer(1); });
  Line billedLine = jar(2000);
  // This link tells that the billed jars are the ones already sent on the challan. Without it the
  // same 2 jars would look like 4.
  billedLine.sourceLineId = challanLine.id;
  document("sale", "2026-04-03", {billedLine}, [&](Record& r) { r.partyId = customer(1); });
  cancel(document("sale", "2026-04-03", {jar(5000)}, [&](Record& r) { r.partyId = customer(1); }));
  // Records a container return in a transaction of its own, so a live query sees each return as a
  // separate change.
  auto giveBack = [&](int party, std::int64_t qty) {
    local::records::ContainerReturnRecord back{.partyId = customer(party), .itemId = jarId, .qtyMilli = qty,
                                               .returnedOn = "2026-04-04"};
    sql::inTransaction(business.db(), [&] {
      business.apply("container_return", ReportBusiness::uid("back:" + std::to_string(++serial)), "create", back.toJson());
    });
  };
  giveBack(0, 2000);
  // Gives a balance of -1000, which has to stay in the list: only a balance of exactly 0 is left
  // out.
  giveBack(2, 1000);  // Customer 2 returned one it never had

  std::vector<std::vector<ContainerHeld>> seen;
  const Subscription subscription =
      queries.money().containersHeld().subscribe([&](const auto& rows) { seen.push_back(rows); });
  // The first result arrives during subscribe itself, so the list can be checked at once, without
  // waiting.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (std::vector<ContainerHeld>{{"Customer 1", jarId, "Water jar", 2000},
                                                 {"Customer 2", jarId, "Water jar", -1000}}));
  // Brings customer 1 from 2000 to 0. The row must disappear from the next delivery rather than
  // stay with a quantity of 0.
  giveBack(1, 2000);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], (std::vector<ContainerHeld>{{"Customer 2", jarId, "Water jar", -1000}}));

  std::vector<ContainerHeld> one;
  const Subscription narrowed =
      queries.money().containersHeld(customer(1)).subscribe([&](const auto& rows) { one = rows; });
  EXPECT_TRUE(one.empty());
  // The comparison is exact, so a table added to or dropped from the query's list fails here and
  // has to be changed in this set as well.
  EXPECT_EQ(queries.money().containersHeld().tables(),
            (std::set<std::string>{"invoice_lines", "invoices", "container_returns", "items", "parties"}));
}

TEST_F(PromisedGoods, LoyaltyCountsSalesLessCreditNotesSinceTheStart) {
  auto sale = [&](int party, const std::string& day, std::int64_t qty, std::int64_t points) {
    return document("sale", day, {line("Rice", qty)}, [&](Record& r) {
      r.partyId = customer(party);
      r.pointsRedeemed = points;
    });
  };
  // Totals come from the generator's account, which has them for sales and credit notes because
  // document() finalizes those through it.
  const auto totalOf = [&](const std::string& id) { return business.docs.at(id).record.totalPaise; };
  sale(0, "2026-03-31", 900000, 50);  // before the start
  // 1000 units at 100 paise are 100000, with 18 % tax 118000. The second sale comes to 29500 in
  // the same way, so customer 0 has spent 147500: 14 whole points earned at 10000 paise a point,
  // and 3 + 2 = 5 used.
  const std::string first = sale(0, "2026-04-01", 1000000, 3);
  const std::string second = sale(0, "2026-04-05", 250000, 2);
  cancel(sale(0, "2026-04-05", 700000, 9));
  const std::string small = sale(1, "2026-04-02", 1000, 0);
  // Gives back far more than the 118 paise sale it comes from, 5900 in all. That drives the
  // customer's spend to -5782, which must be reported as it is while the earned points stay at 0.
  const std::string back = document("credit_note", "2026-04-03", {line("Rice", 50000)}, [&](Record& r) {
    r.partyId = customer(1);
    r.sourceDocumentId = small;
    r.pointsRedeemed = 7;  // not counted
  });
  domain::loyalty::LoyaltySettings settings;
  settings.on = true;
  settings.since = "2026-04-01";
  settings.spendPerPointPaise = 10000;

  const auto totals = queries.parties().loyaltyTotals(settings);
  ASSERT_EQ(totals.size(), 2u);
  const std::int64_t spend0 = totalOf(first) + totalOf(second);
  EXPECT_EQ(totals.at(customer(0)), (domain::loyalty::LoyaltyBalance{spend0, spend0 / 10000, 5}));
  const std::int64_t spend1 = totalOf(small) - totalOf(back);
  ASSERT_LT(spend1, 0);
  EXPECT_EQ(totals.at(customer(1)), (domain::loyalty::LoyaltyBalance{spend1, 0, 0}));

  EXPECT_EQ(queries.parties().loyaltyTotals(settings, customer(1)).size(), 1u);
  // A customer without a counted document has no entry in the map, rather than an entry full of
  // zeros.
  EXPECT_TRUE(queries.parties().loyaltyTotals(settings, customer(3)).empty());
  settings.since.reset();
  // Without a start date the sale of 31 March counts too: 50 + 3 + 2 = 55. The 9 points on the
  // cancelled sale stay out.
  EXPECT_EQ(queries.parties().loyaltyTotals(settings, customer(0)).at(customer(0)).usedPoints, 55);
  settings.spendPerPointPaise = 0;  // earns nothing rather than failing
  EXPECT_EQ(queries.parties().loyaltyTotals(settings, customer(0)).at(customer(0)).earnedPoints, 0);
}

TEST(MondayOf, StepsBackToTheMondayOfTheWeek) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"2026-04-06", "2026-04-06"},  // a Monday
      {"2026-04-12", "2026-04-06"},  // a Sunday
      {"2026-04-08", "2026-04-06"},
      {"2022-01-02", "2021-12-27"},  // across the year's end
      {"2024-03-01", "2024-02-26"},  // across a leap day
  };
  for (const auto& [day, monday] : cases) EXPECT_EQ(HomeReads::mondayOf(day), monday) << day;
  // 30 February has the right shape but is no real day. It must be refused, not rolled over into
  // March.
  EXPECT_THROW(HomeReads::mondayOf("2026-02-30"), core::FormatError);
}

// The generated business, its figures worked out again from the generator's
// own account of the documents and from the ledger rows.
class HomeFigures : public ::testing::Test {
protected:
  // Generating is slow enough to do once for the suite. Seed 17 fixes the content, and 75 days run
  // from 2026-04-01 to 2026-06-14. The tests share this one object, so a test that wrote to it
  // would change the figures of those after it.
  static void SetUpTestSuite() {
    business = new ReportBusiness();
    business->generate(17, 75);
  }
  static void TearDownTestSuite() { delete business; }

  static ReportBusiness* business;

  // The sales figures of one firm key (none: the whole business).
  static Dashboard salesFigures(const std::string& day, const std::optional<std::string>& place) {
    // Figures for what the customer owes or is owed are left at zero here; callers blank them on
    // the other side with onlySales before comparing.
    Dashboard expected;
    const std::string monday = HomeReads::mondayOf(day);
    for (const auto& [id, doc] : business->docs) {
      if (doc.record.type != "sale" || doc.status != "final" || !counts(doc.record.firmId, place)) continue;
      const std::string& date = doc.record.invoiceDate;
      const std::int64_t total = doc.record.totalPaise;
      if (date == day) {
        expected.todaySalesPaise += total;
        ++expected.todayBills;
      }
      // The week stops at `day`, but the month below does not: for 2026-05-04 a sale on 2026-05-28
      // is in the month and not in the week. Comparing the dates as text works because they are
      // written year first with fixed widths.
      if (date >= monday && date <= day) expected.weekSalesPaise += total;
      if (date.substr(0, 7) == day.substr(0, 7)) expected.monthSalesPaise += total;
    }
    for (const local::LedgerEntry& entry :
         readRows<local::LedgerEntry>(business->db(), "SELECT * FROM ledger_entries")) {
      if (!counts(entry.firmId, place)) continue;
      // Cash and bank are balances over the whole ledger, with no date limit, so they are the same
      // for whichever day is asked.
      const std::int64_t amount = entry.debitPaise - entry.creditPaise;
      if (entry.account == "cash") expected.cashPaise += amount;
      if (entry.account == "bank") expected.bankPaise += amount;
    }
    return expected;
  }
  // Understands three kinds of place: none takes in everything, "firm1:" plus the first firm's id
  // also takes documents without a firm, and "firm:" plus an id takes that firm's documents alone.
  static bool counts(const std::optional<std::string>& firm, const std::optional<std::string>& place) {
    if (!place) return true;
    if (*place == "firm1:" + testing::firstFirmId()) return !firm || *firm == testing::firstFirmId();
    return firm && "firm:" + *firm == *place;
  }
  static Dashboard onlySales(Dashboard d) {
    d.toGetPaise = d.toGivePaise = d.overduePaise = 0;
    return d;
  }
  // Reads a live query once: the value is the one delivered while subscribing, and the
  // subscription ends with the function.
  static Dashboard once(const Queries& queries, const std::string& day, const std::optional<std::string>& place = {}) {
    Dashboard seen;
    const Subscription subscription =
        queries.home().dashboard(day, place).subscribe([&](const Dashboard& d) { seen = d; });
    return seen;
  }
};

ReportBusiness* HomeFigures::business = nullptr;

TEST_F(HomeFigures, WholeBusinessMatchesDocumentsAndLedger) {
  const Queries queries(business->database);
  // A Monday, where the week is a single day, a Sunday, where it is a full seven, and the last day
  // that was generated.
  for (const std::string day : {"2026-05-04", "2026-05-10", "2026-06-14"}) {
    SCOPED_TRACE(day);
    const Dashboard seen = once(queries, day);
    EXPECT_EQ(onlySales(seen), salesFigures(day, std::nullopt));
    EXPECT_GT(seen.todayBills, 0);

    std::map<std::string, std::int64_t> balances;
    for (const local::LedgerEntry& entry :
         readRows<local::LedgerEntry>(business->db(), "SELECT * FROM ledger_entries WHERE party_id IS NOT NULL")) {
      // Entries are netted per party before they are sorted into the two sums. A party with 500
      // debit and 200 credit adds 300 to what is to get, and nothing to what is to give.
      balances[*entry.partyId] += entry.debitPaise - entry.creditPaise;
    }
    std::int64_t get = 0, give = 0;
    for (const auto& [party, balance] : balances) (balance > 0 ? get : give) += balance > 0 ? balance : -balance;
    EXPECT_EQ(seen.toGetPaise, get);
    EXPECT_EQ(seen.toGivePaise, give);

    std::int64_t overdue = 0;
    std::vector<BillSummary> sales;
    const Subscription list =
        queries.documents().bills(BillFilter{.status = "final", .limit = 1000000}).subscribe([&](const auto& rows) {
          sales = rows;
        });
    for (const BillSummary& sale : sales) {
      // Overdue means strictly before the day: a bill due on the day itself does not count yet,
      // and one without a due date never does.
      if (sale.invoice.dueDate && *sale.invoice.dueDate < day) overdue += sale.duePaise();
    }
    EXPECT_GT(overdue, 0);
    EXPECT_EQ(seen.overduePaise, overdue);
  }
}

TEST_F(HomeFigures, DueOnlyKeepsExactlyTheDocumentsWithMoneyStillDue) {
  const Queries queries(business->database);
  for (const char* type : {"sale", "purchase"}) {
    SCOPED_TRACE(type);
    std::vector<BillSummary> all, due;
    const Subscription a =
        queries.documents().bills(BillFilter{.type = type, .limit = 1000000}).subscribe([&](const auto& rows) {
          all = rows;
        });
    BillFilter narrowed{.type = type, .limit = 1000000};
    narrowed.dueOnly = true;
    const Subscription d = queries.documents().bills(narrowed).subscribe([&](const auto& rows) { due = rows; });
    std::vector<std::string> expected, seen;
    bool partlyPaid = false, returned = false;
    for (const BillSummary& bill : all) {
      // The expected ids are collected in the order of the full list, so the check also proves
      // that narrowing keeps that order.
      if (bill.duePaise() > 0) expected.push_back(bill.invoice.id);
      // Notes whether the generated bills include a part payment and a return. Without such bills
      // the comparison could pass without trying the harder sums; only sales are required to have
      // both.
      partlyPaid |= bill.duePaise() > 0 && bill.paidPaise > 0;
      returned |= bill.returnedPaise > 0;
    }
    for (const BillSummary& bill : due) seen.push_back(bill.invoice.id);
    EXPECT_EQ(seen, expected);
    EXPECT_LT(seen.size(), all.size());
    EXPECT_FALSE(seen.empty());
    if (std::string(type) == "sale") {
      EXPECT_TRUE(partlyPaid && returned) << "the cases that matter are there";
    }
  }
}

// The keys of a long list name the same documents in the same order as the
// summaries, and carry the same total, due amount and cancelled mark, for
// every kind of filter; due only and the limit keep the same documents too.
TEST_F(HomeFigures, KeysListWhatTheSummariesListWithTheSameDue) {
  const Queries queries(business->database);
  BillFilter cancelled{.status = "cancelled", .limit = 1000000};
  BillFilter searched{.search = "INV-00", .limit = 1000000};
  // Puts the limit and due only together, where it matters which is applied first: cutting to 40
  // before dropping the paid bills would leave a shorter list.
  BillFilter partPaid{.type = "sale", .limit = 40};
  partPaid.dueOnly = true;
  BillFilter duePurchases{.type = "purchase", .limit = 1000000};
  duePurchases.dueOnly = true;
  BillFilter dueSales{.type = "sale", .from = "2026-04-20", .to = "2026-05-31", .limit = 1000000};
  dueSales.dueOnly = true;
  const std::vector<std::pair<const char*, BillFilter>> cases{
      {"sales", BillFilter{.limit = 1000000}},       {"purchases", BillFilter{.type = "purchase", .limit = 1000000}},
      {"returns", BillFilter{.type = "credit_note", .limit = 1000000}},
      {"cancelled", cancelled},                      {"searched", searched},
      {"newest 30", BillFilter{.limit = 30}},        {"due sales, newest 40", partPaid},
      {"due purchases", duePurchases},               {"due sales in a range", dueSales}};
  for (const auto& [label, filter] : cases) {
    SCOPED_TRACE(label);
    std::vector<BillSummary> summaries;
    std::vector<BillKey> keys;
    const Subscription a = queries.documents().bills(filter).subscribe([&](const auto& rows) { summaries = rows; });
    const Subscription b = queries.documents().billKeys(filter).subscribe([&](const auto& rows) { keys = rows; });
    // Has to stop the test on a difference, because the loop below uses one index for the keys,
    // the summaries and the bills read back.
    ASSERT_EQ(keys.size(), summaries.size());
    EXPECT_FALSE(keys.empty());
    std::vector<std::int64_t> rowIds;
    for (const BillKey& key : keys) rowIds.push_back(key.rowId);
    // The summaries must come back in the order of the row ids asked for, one place per id. An id
    // without a row keeps its place as an empty value, as the last check shows.
    const auto read = queries.documents().billsAt(rowIds);
    ASSERT_EQ(read.size(), keys.size());
    for (std::size_t at = 0; at < keys.size(); ++at) {
      const BillSummary& expected = summaries[at];
      ASSERT_TRUE(read[at].has_value()) << at;
      EXPECT_EQ(*read[at], expected) << at;
      EXPECT_EQ(keys[at].totalPaise, expected.invoice.totalPaise) << at;
      EXPECT_EQ(keys[at].duePaise, expected.duePaise()) << expected.invoice.id;
      EXPECT_EQ(keys[at].cancelled, expected.invoice.status == "cancelled") << at;
    }
  }
  EXPECT_EQ(queries.documents().billsAt({-5}), std::vector<std::optional<BillSummary>>{std::nullopt})
      << "a row that is gone";
}

TEST_F(HomeFigures, EachFirmCountsItsOwnDocumentsAndTheFirstFirmThoseWithout) {
  const Queries queries(business->database);
  const std::string day = "2026-05-20";
  const std::string first = "firm1:" + testing::firstFirmId();
  const std::string other = "firm:" + testing::wholesaleFirmId;
  const Dashboard a = once(queries, day, first);
  const Dashboard b = once(queries, day, other);
  EXPECT_EQ(onlySales(a), salesFigures(day, first));
  EXPECT_EQ(onlySales(b), salesFigures(day, other));
  // Documents without a firm are the first firm's only, so the two add up.
  const Dashboard whole = once(queries, day);
  EXPECT_EQ(a.monthSalesPaise + b.monthSalesPaise, whole.monthSalesPaise);
  EXPECT_EQ(a.cashPaise + b.cashPaise, whole.cashPaise);
  // No one subscribes here, so the bad firm key must already be refused while the query is being
  // built.
  EXPECT_THROW(queries.home().dashboard(day, "firm:not-a-uuid"), NotAFirm);
}

TEST_F(PromisedGoods, DashboardFollowsSalesPaymentsAndReturns) {
  std::vector<Dashboard> seen;
  const LiveQuery<Dashboard> view = queries.home().dashboard("2026-04-06");  // a Monday
  EXPECT_EQ(view.tables(), (std::set<std::string>{"invoices", "ledger_entries", "stock_movements", "payments",
                                                  "payment_allocations"}));
  // Subscribed before the first document exists, so the figures checked at the end have come
  // through updates and not from a fresh read.
  const Subscription subscription = view.subscribe([&](const Dashboard& d) { seen.push_back(d); });
  const auto due = [](const std::string& day) { return [day](Record& r) { r.dueDate = day; }; };
  // The due date lies before the bill's own date, which makes this bill overdue on the dashboard's
  // day while it also counts as a sale of that day.
  const std::string today = document("sale", "2026-04-06", {line("Rice", 10000)}, due("2026-04-01"));
  document("sale", "2026-04-05", {line("Rice", 10000)});  // Sunday: last week
  document("sale", "2026-04-28", {line("Rice", 10000)});  // later this month
  cancel(document("sale", "2026-04-06", {line("Rice", 10000)}, due("2026-04-01")));
  // Given back in full by the credit note that follows, so nothing is left due although its due
  // date has passed. The sale itself still counts in the month's sales.
  const std::string returned = document("sale", "2026-04-02", {line("Oil", 3000)}, due("2026-04-03"));
  document("credit_note", "2026-04-04", {line("Oil", 3000)}, from(returned));
  const std::string paid = document("sale", "2026-04-02", {line("Oil", 5000)}, due("2026-04-03"));
  local::records::PaymentRecord payment;
  payment.partyId = customer(0);
  payment.direction = "in";
  payment.mode = "cash";
  payment.amountPaise = business.docs.at(paid).record.totalPaise;
  payment.paidOn = "2026-04-04";
  payment.allocations.push_back({.id = ReportBusiness::uid("alloc-1"), .invoiceId = paid, .amountPaise = payment.amountPaise});
  sql::inTransaction(business.db(), [&] { business.apply("payment", ReportBusiness::uid("payment-1"), "create", payment.toJson()); });

  const std::int64_t day = business.docs.at(today).record.totalPaise;
  // A reference into `seen`, so it is taken after the last write: another delivery could move the
  // vector's content.
  const Dashboard& last = seen.back();
  EXPECT_EQ(last.todaySalesPaise, day);
  EXPECT_EQ(last.todayBills, 1);
  EXPECT_EQ(last.weekSalesPaise, day);  // on a Monday the week is the day
  // The three Rice bills are 1180 each, the returned one 354 and the paid one 590, so 4484. The
  // credit note is not taken off, and the sale of 28 April counts although it lies after the day
  // asked for.
  const std::int64_t month = day * 3 + business.docs.at(returned).record.totalPaise + business.docs.at(paid).record.totalPaise;
  EXPECT_EQ(last.monthSalesPaise, month);
  // Only the unpaid sale of today is overdue: the returned and the paid ones add nothing.
  EXPECT_EQ(last.overduePaise, day);
  EXPECT_EQ(last.cashPaise, payment.amountPaise);
  // A lower bound, not an exact count: nine writes follow the subscription, and the test does not
  // depend on how many deliveries they lead to.
  EXPECT_GT(seen.size(), 7u);
}

}  // namespace
}  // namespace tamvio::data::repositories
