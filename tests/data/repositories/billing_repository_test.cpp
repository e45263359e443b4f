#include "data/repositories/billing_repository.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <unistd.h>

#include "../local/sql/query_plans.h"
#include "billing_repository_fixture.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/home_reads.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/settings_reads.h"
#include "data/repositories/staff_reads.h"
#include "data/repositories/stored_stock_value.h"
#include "data/repositories/sync_reads.h"
#include "data/session/active_business.h"
#include "domain/tax/tax_calculator.h"

namespace tamvio::data::repositories::testing {
namespace {

using domain::rights::UserGrid;

UserGrid gridWith(domain::rights::Permissions permissions) {
  UserGrid grid;
  grid.permissions = std::move(permissions);
  return grid;
}

class BillingRepositoryTest : public BillingFixture {};

// ---- End to end, on a database file.

class BillEndToEnd : public BillingFixture {
public:
  BillEndToEnd() : BillingFixture(path().string()) {}
  ~BillEndToEnd() override {
    database.close();
    std::filesystem::remove(path());
  }
  static std::filesystem::path path() {
    // One file per process: ctest runs the cases of this fixture side by side.
    return std::filesystem::temp_directory_path() /
           ("tamvio-billing-end-to-end-" + std::to_string(::getpid()) + ".sqlite");
  }
  void SetUp() override {
    std::filesystem::remove(path());
    BillingFixture::SetUp();
  }

  static std::vector<BillLine> tenLines() {
    std::vector<BillLine> lines;
    for (int n = 1; n <= 10; ++n) lines.push_back(line(n, 2));
    return lines;
  }
  static BillRequest partPaidSale() {
    BillRequest request;
    request.partyId = customerId;
    request.receivedNowPaise = 50000;
    request.receivedMode = "upi";
    return request;
  }
};

TEST_F(BillEndToEnd, TenLineSaleWithPartPaymentLandsInOneTransaction) {
  int commits = 0;
  std::set<std::string> touched;
  db().setChangeListener([&](const std::set<std::string>& tables) {
    ++commits;
    touched = tables;
  });
  const std::string id = repository()->documents().createBill(tenLines(), partPaidSale());

  EXPECT_EQ(commits, 1);
  EXPECT_TRUE(touched.contains("invoices") && touched.contains("payments") && touched.contains("outbox"));
  // Subtotal 2 x (1 + ... + 10) x 100 rupees; 9 % CGST and 9 % SGST within the state.
  EXPECT_EQ(text("SELECT s.prefix || '-' || printf('%04d', i.number) || ' ' || i.party_id || ' ' || "
                 "i.subtotal_paise || ' ' || i.cgst_paise || ' ' || i.sgst_paise || ' ' || i.igst_paise || ' ' || "
                 "i.total_paise || ' ' || i.status FROM invoices i JOIN invoice_series s ON s.id = i.series_id "
                 "WHERE i.id = ?",
                 {id}),
            "INV-A-0001 " + std::string(customerId) + " 1100000 99000 99000 0 1298000 final");
  EXPECT_EQ(integer("SELECT count(*) FROM invoice_lines WHERE invoice_id = ?", {id}), 10);
  EXPECT_EQ(text("SELECT group_concat(position, ',') FROM (SELECT position FROM invoice_lines ORDER BY position)"),
            "1,2,3,4,5,6,7,8,9,10");

  EXPECT_EQ(integer("SELECT sum(debit_paise) - sum(credit_paise) FROM ledger_entries"), 0);
  std::string ledger;
  sql::Statement entries(db(), "SELECT source_type, account, debit_paise, credit_paise FROM ledger_entries "
                               "ORDER BY source_type, account");
  while (entries.step()) {
    ledger += entries.text(0) + " " + entries.text(1) + " " + entries.text(2) + " " + entries.text(3) + "\n";
  }
  EXPECT_EQ(ledger,
            "invoice gst_out_cgst 0 99000\n"
            "invoice gst_out_sgst 0 99000\n"
            "invoice receivables 1298000 0\n"
            "invoice sales 0 1100000\n"
            "payment bank 50000 0\n"
            "payment receivables 0 50000\n");

  EXPECT_EQ(text("SELECT count(*) || ' ' || sum(qty_delta_milli) || ' ' || min(kind) || ' ' || max(kind) || ' ' || "
                 "min(occurred_on) FROM stock_movements"),
            "10 -20000 invoice invoice 2026-04-01");
  EXPECT_EQ(text("SELECT p.direction || ' ' || p.mode || ' ' || p.amount_paise || ' ' || p.paid_on || ' ' || "
                 "p.with_bill || ' ' || a.amount_paise || ' ' || (a.invoice_id = ?) FROM payments p "
                 "JOIN payment_allocations a ON a.payment_id = p.id",
                 {id}),
            "in upi 50000 2026-04-01 1 50000 1");

  const auto rows = outbox();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].entity + " " + rows[0].opType, "invoice_series create");
  EXPECT_EQ(rows[1].entity + " " + rows[1].opType + " " + rows[1].entityId, "invoice finalize " + id);
  EXPECT_EQ(rows[2].entity + " " + rows[2].opType, "payment create");
  EXPECT_LT(rows[0].hlc, rows[1].hlc);
  EXPECT_LT(rows[1].hlc, rows[2].hlc);
}

TEST_F(BillEndToEnd, AFailureAtAnyStepLeavesNoRowAndNoOutboxRecord) {
  struct Case {
    std::string label;
    std::function<void(std::vector<BillLine>&, BillRequest&)> spoil;
  };
  const std::vector<Case> cases{
      {"the document cannot be applied (a unit size of 0)",
       [](std::vector<BillLine>& lines, BillRequest&) { lines.back().unitSizeMilli = 0; }},
      {"the payment cannot be applied (a mode that does not exist)",
       [](std::vector<BillLine>&, BillRequest& request) { request.receivedMode = "cheque"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<BillLine> lines = tenLines();
    BillRequest request = partPaidSale();
    c.spoil(lines, request);
    const auto before = rowCounts();
    EXPECT_ANY_THROW(repository()->documents().createBill(lines, request));
    EXPECT_EQ(rowCounts(), before);
  }
}

// Once createBill returns, no statement of its connection is still reading:
// another connection writes, and a checkpoint empties the log (a read left
// open would keep its snapshot, and the log, alive).
TEST_F(BillEndToEnd, NoReadStaysOpenOnceABillIsSaved) {
  const auto repo = repository();
  for (int bill = 0; bill < 2; ++bill) repo->documents().createBill(tenLines(), partPaidSale());
  sql::Connection other(path().string());
  EXPECT_NO_THROW(other.exec("UPDATE business SET name = 'Asha General Stores'"));
  sql::Statement checkpoint(other, "PRAGMA wal_checkpoint(TRUNCATE)");
  ASSERT_TRUE(checkpoint.step());
  EXPECT_EQ(checkpoint.integer(0), 0) << "a checkpoint was blocked by an open read";
  EXPECT_EQ(checkpoint.integer(1), 0);
}

// Saving bills and listing the newest of them walk no table that grows with
// the books: every such read finds its rows through an index, and the list
// takes its newest-first order from one (no sort of every bill).
TEST_F(BillEndToEnd, SavingAndListingBillsReadThroughIndexes) {
  const auto repo = repository();
  const std::string first = repo->documents().createBill(tenLines(), partPaidSale());
  BillRequest credit = partPaidSale();
  credit.type = "credit_note";
  credit.sourceDocumentId = first;
  credit.receivedNowPaise = 0;
  repo->documents().createBill({line(1)}, credit);
  Queries queries(database);
  std::size_t listed = 0;
  const Subscription subscription =
      queries.documents().bills({.limit = 200}).subscribe([&](const std::vector<BillSummary>& bills) {
        listed = bills.size();
      });
  EXPECT_EQ(listed, 1u);

  std::vector<std::string> examined;
  for (const auto& cost : sql::testing::growingCosts(db(), &examined)) {
    ADD_FAILURE() << cost.line << "\n  in " << cost.sql;
  }
  const auto examinedOne = [&](std::string_view part) {
    return std::any_of(examined.begin(), examined.end(),
                       [&](const std::string& text) { return text.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(examinedOne("MAX(number)"));
  EXPECT_TRUE(examinedOne("AS billed_as"));
  // A bill's lines come in their order and the home figures' party balances
  // are summed, both without a sort or a walk of a growing table.
  ASSERT_TRUE(queries.documents().billNow(first));
  const Subscription home = queries.home().dashboard("2026-12-15").subscribe([](const Dashboard&) {});
  examined.clear();
  for (const auto& cost : sql::testing::growingCosts(db(), &examined, true)) {
    const bool watched = cost.sql.find("AS billed_as") != std::string::npos ||
                         cost.sql.find("ORDER BY position") != std::string::npos;
    if (watched) ADD_FAILURE() << cost.line << "\n  in " << cost.sql;
  }
  EXPECT_TRUE(examinedOne("ORDER BY position"));
  const auto figures = std::find_if(examined.begin(), examined.end(),
                                    [](const std::string& text) { return text.find("GROUP BY party_id") != std::string::npos; });
  ASSERT_NE(figures, examined.end());
  sql::Statement plan(db(), "EXPLAIN QUERY PLAN " + *figures);
  bool covered = false;
  while (plan.step()) covered = covered || plan.text(3).find("COVERING INDEX ledger_entries_party") != std::string::npos;
  EXPECT_TRUE(covered) << "the party balances read the ledger's rows";
}

// The keys of the filtered list, due only or searched, come newest first
// from the index without a sort or a walk of a growing table, so that the
// read can stop at its limit; a page of rows is read by row id. (A party or
// a date range may take its own index and sort what it found.)
TEST_F(BillEndToEnd, ListKeysAndTheirPagesReadThroughIndexes) {
  const auto repo = repository();
  const std::string first = repo->documents().createBill(tenLines(), partPaidSale());
  Queries queries(database);
  BillFilter due{.search = "a", .limit = 100000};
  due.dueOnly = true;
  std::vector<BillKey> keys;
  const Subscription dueKeys =
      queries.documents().billKeys(due).subscribe([&](const std::vector<BillKey>& rows) { keys = rows; });
  const Subscription allKeys =
      queries.documents().billKeys({.search = "1,250", .limit = 100000}).subscribe([](const auto&) {});
  EXPECT_EQ(queries.documents().billsAt({1, 2}).size(), 2u);

  std::vector<std::string> examined;
  for (const auto& cost : sql::testing::growingCosts(db(), &examined, true)) {
    const bool watched = cost.sql.find("i.rowid") != std::string::npos;
    if (watched) ADD_FAILURE() << cost.line << "\n  in " << cost.sql;
  }
  EXPECT_EQ(std::count_if(examined.begin(), examined.end(),
                          [](const std::string& text) { return text.find("i.rowid") != std::string::npos; }),
            3);
  (void)first;
}

// Every statement the connection ran while `act` ran, each once.
std::set<std::string> statementsRunBy(sql::Connection& connection, const std::function<void()>& act) {
  std::set<std::string> ran;
  const auto record = [](unsigned, void* into, void* statement, void*) {
    static_cast<std::set<std::string>*>(into)->emplace(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
  };
  sqlite3_trace_v2(connection.handle(), SQLITE_TRACE_STMT, record, &ran);
  act();
  sqlite3_trace_v2(connection.handle(), 0, nullptr, nullptr);
  return ran;
}

// The sellable list follows a stock movement by summing the movements: no
// statement it runs then walks the items (at 10^5 items that read took
// seconds on every sale). A change of an item reads the rows again.
TEST_F(BillEndToEnd, SellableListReadsOnlyTheStockAfterAMovement) {
  const auto repo = repository({.rights = {"items", "stock"}});
  Queries queries(database);
  std::vector<ItemStock> shown;
  const Subscription sellable =
      queries.items().sellableItems().subscribe([&](const auto& rows) { shown.assign(rows->begin(), rows->end()); });
  const auto stockOf = [&](const std::string& id) {
    const auto found = std::find_if(shown.begin(), shown.end(), [&](const ItemStock& row) { return row.item.id == id; });
    return found == shown.end() ? std::optional<ItemStock>() : *found;
  };
  ASSERT_TRUE(stockOf(itemId(1)));
  const std::int64_t before = stockOf(itemId(1))->stockMilli;
  const std::set<std::string> ran =
      statementsRunBy(db(), [&] { repo->items().adjustStock(itemId(1), 5000, "counted", std::nullopt); });
  EXPECT_EQ(stockOf(itemId(1))->stockMilli, before + 5000);
  for (const std::string& text : ran) {
    if (text.starts_with("EXPLAIN") || text.find("items") == std::string::npos) continue;
    sql::Statement plan(db(), "EXPLAIN QUERY PLAN " + text);
    while (plan.step()) {
      const std::string line = plan.text(3);
      if (line == "SCAN i" || line.starts_with("SCAN i ") || line.starts_with("SCAN items")) {
        ADD_FAILURE() << line << "\n  in " << text;
      }
    }
  }
  // The new movement is read by its id, not among the item's every movement.
  for (const std::string& text : ran) {
    if (!text.starts_with("SELECT") || text.find("json_each") == std::string::npos) continue;
    sql::Statement plan(db(), "EXPLAIN QUERY PLAN " + text);
    while (plan.step()) {
      if (plan.text(3).find("stock_movements_item") != std::string::npos) {
        ADD_FAILURE() << "summed the item's movements again: " << plan.text(3) << "\n  in " << text;
      }
    }
  }
  repo->items().updateItem(itemId(1), core::JsonObject{{"name", "Renamed item"}});
  EXPECT_EQ(stockOf(itemId(1))->item.name, "Renamed item");
  EXPECT_EQ(stockOf(itemId(1))->stockMilli, before + 5000);
}

// The unit costs, the sellable list and the kept stock value follow a stock
// movement by reading the moved item alone: no statement they run then walks
// the movements, the bill lines or the items (at 10^5 items the full reads
// took 100-500 ms on every save), and the figures still move.
TEST_F(BillEndToEnd, KeptCostsAndStockReadOnlyTheMovedItem) {
  const auto repo = repository({.rights = {"items", "stock"}});
  Queries queries(database);
  std::map<std::string, std::int64_t> costs;
  std::vector<ItemStock> shown;
  const Subscription costsShown = queries.items().averageCosts().subscribe([&](const auto& value) { costs = value; });
  const Subscription sellable =
      queries.items().sellableItems().subscribe([&](const auto& rows) { shown.assign(rows->begin(), rows->end()); });
  const auto stockOf = [&](const std::string& id) {
    const auto found = std::find_if(shown.begin(), shown.end(), [&](const ItemStock& row) { return row.item.id == id; });
    return found == shown.end() ? std::int64_t{-1} : found->stockMilli;
  };
  const std::int64_t before = stockOf(itemId(1));
  StockValueBook stockValue(database, std::nullopt);
  stockValue.valueOn("2099-12-31");
  std::int64_t valueAfter = 0;
  const std::set<std::string> ran = statementsRunBy(db(), [&] {
    repo->items().adjustStock(itemId(1), 5000, "counted", std::nullopt);
    valueAfter = stockValue.valueOn("2099-12-31");
  });
  EXPECT_EQ(stockValue.lastItemsRun(), 1);
  ReportQueries reports(database, std::nullopt);
  std::int64_t fullValue = 0;
  for (const StockRow& row : reports.stock("2099-12-31")) fullValue += row.valuePaise().value_or(0);
  EXPECT_EQ(valueAfter, fullValue);
  EXPECT_EQ(stockOf(itemId(1)), before + 5000);
  for (const std::string& text : ran) {
    if (text.starts_with("EXPLAIN") || !text.starts_with("SELECT")) continue;
    sql::Statement plan(db(), "EXPLAIN QUERY PLAN " + text);
    while (plan.step()) {
      const std::string line = plan.text(3);
      for (const char* table : {"stock_movements", "invoice_lines", "items", "m", "l", "it", "i"}) {
        if (line == std::string("SCAN ") + table || line.starts_with(std::string("SCAN ") + table + " ")) {
          ADD_FAILURE() << line << "\n  in " << text;
        }
      }
    }
  }
  Queries fresh(database);
  std::map<std::string, std::int64_t> whole;
  {
    const Subscription once = fresh.items().averageCosts().subscribe([&](const auto& value) { whole = value; });
  }
  EXPECT_EQ(costs, whole);
}

// The home figures follow a saved bill by reading that bill and its party's
// new ledger entries alone: no statement they run after the save reads the
// sales of a period or of a type, or a party's ledger (at 10^5 bills those reads kept the
// window busy about a second on every save); and the figures still move.
TEST_F(BillEndToEnd, HomeFiguresReadOnlyTheSavedBill) {
  const auto repo = repository();
  const std::string first = repo->documents().createBill(tenLines(), partPaidSale());
  Queries queries(database);
  const std::string day = "2026-04-01", from = "2026-04-01", to = "2026-04-30";  // the fixture's clock
  Dashboard figures;
  std::vector<HowPaidRow> paid;
  std::vector<SalesByRow> categories, products;
  std::vector<DailyTradeRow> trade;
  std::set<std::string> fullReads;
  for (sqlite3_stmt* statement = sqlite3_next_stmt(db().handle(), nullptr); statement;
       statement = sqlite3_next_stmt(db().handle(), statement)) {
    fullReads.emplace(sqlite3_sql(statement));
  }
  const std::set<std::string> before = fullReads;
  const Subscription home = queries.home().dashboard(day).subscribe([&](const Dashboard& d) { figures = d; });
  const Subscription paidView =
      queries.home().howPaid(from, to, std::nullopt).subscribe([&](const auto& rows) { paid = rows; });
  const Subscription categoriesView =
      queries.home().salesBy(from, to, std::nullopt).subscribe([&](const auto& rows) { categories = rows; });
  const Subscription productsView =
      queries.home().salesBy(from, to, std::nullopt, true).subscribe([&](const auto& rows) { products = rows; });
  const Subscription tradeView =
      queries.home().dailyTrade(from, to, std::nullopt).subscribe([&](const auto& rows) { trade = rows; });
  fullReads.clear();
  for (sqlite3_stmt* statement = sqlite3_next_stmt(db().handle(), nullptr); statement;
       statement = sqlite3_next_stmt(db().handle(), statement)) {
    if (!before.contains(sqlite3_sql(statement))) fullReads.emplace(sqlite3_sql(statement));
  }
  const Dashboard figuresBefore = figures;
  const std::set<std::string> ran =
      statementsRunBy(db(), [&] { repo->documents().createBill(tenLines(), partPaidSale()); });
  EXPECT_GT(figures.todayBills, figuresBefore.todayBills);
  EXPECT_GT(figures.toGetPaise, figuresBefore.toGetPaise);
  EXPECT_FALSE(paid.empty());
  EXPECT_FALSE(products.empty());
  for (const std::string& text : ran) {
    // The cash and bank balances read the index of those two accounts each
    // time; the list of what was touched is the views' own.
    if (text.find("account IN ('cash', 'bank')") != std::string::npos || text.find("temp.touched") != std::string::npos) {
      continue;
    }
    if (fullReads.contains(text)) ADD_FAILURE() << "read whole after the save: " << text;
    if (!text.starts_with("SELECT") || text.find("json_each") == std::string::npos) continue;
    sql::Statement plan(db(), "EXPLAIN QUERY PLAN " + text);
    while (plan.step()) {
      const std::string line = plan.text(3);
      const bool byType = line.find("invoices_type_") != std::string::npos;
      const bool wholeLedger = line.find("ledger_entries_party") != std::string::npos && line.find("party_id=?") == std::string::npos;
      if (line.starts_with("SCAN ") && line.find("json_each") == std::string::npos) ADD_FAILURE() << line << "\n  in " << text;
      if (byType || wholeLedger) ADD_FAILURE() << line << "\n  in " << text;
      // The party's balance moves by the bill's new entries, read by their ids.
      if (line.find("ledger_entries_party") != std::string::npos) {
        ADD_FAILURE() << "summed the party's ledger again: " << line << "\n  in " << text;
      }
    }
  }
  Queries fresh(database);
  Dashboard whole;
  std::vector<HowPaidRow> wholePaid;
  std::vector<SalesByRow> wholeCategories, wholeProducts;
  std::vector<DailyTradeRow> wholeTrade;
  {
    const Subscription e =
        fresh.home().dailyTrade(from, to, std::nullopt).subscribe([&](const auto& rows) { wholeTrade = rows; });
    const Subscription a = fresh.home().dashboard(day).subscribe([&](const Dashboard& d) { whole = d; });
    const Subscription b =
        fresh.home().howPaid(from, to, std::nullopt).subscribe([&](const auto& rows) { wholePaid = rows; });
    const Subscription c =
        fresh.home().salesBy(from, to, std::nullopt).subscribe([&](const auto& rows) { wholeCategories = rows; });
    const Subscription d =
        fresh.home().salesBy(from, to, std::nullopt, true).subscribe([&](const auto& rows) { wholeProducts = rows; });
  }
  EXPECT_EQ(figures, whole);
  EXPECT_EQ(paid, wholePaid);
  EXPECT_EQ(categories, wholeCategories);
  EXPECT_EQ(products, wholeProducts);
  EXPECT_EQ(trade, wholeTrade);
  (void)first;
}

// The recycle bin walks the index of the binned documents alone, in its
// order, with no sort and no other growing table. The reads that ask
// whether one document is deleted keep finding it by its id: the index of
// the binned, taken inside their sub-selects, would be walked for every
// outer row.
TEST_F(BillEndToEnd, OnlyTheRecycleBinTakesTheIndexOfTheBinned) {
  const auto repo = repository({.rights = {"billing", "owner"}});
  const std::string binned = repo->documents().createBill(tenLines(), partPaidSale());
  repo->documents().createBill(tenLines(), partPaidSale());
  repo->documents().deleteBill(binned);
  Queries queries(database);
  std::vector<BinnedBill> bin;
  Subscription binShown;
  const std::set<std::string> binReads = statementsRunBy(
      db(), [&] { binShown = queries.documents().deletedBills().subscribe([&](const auto& rows) { bin = rows; }); });
  ASSERT_EQ(bin.size(), 1u);
  EXPECT_EQ(bin.front().id, binned);
  const auto watch = [](const auto& live) { return live.subscribe([](const auto&) {}); };
  const std::set<std::string> otherReads = statementsRunBy(db(), [&] {
    watch(queries.parties().statement(customerId));
    watch(queries.money().deletedPayments());
    watch(queries.money().moneyEntries("cash", std::nullopt, std::nullopt, std::nullopt));
    watch(queries.documents().bills({.status = "deleted"}));
  });
  const auto planOf = [&](const std::string& text) {
    std::vector<std::string> lines;
    sql::Statement plan(db(), "EXPLAIN QUERY PLAN " + text);
    while (plan.step()) lines.push_back(plan.text(3));
    return lines;
  };
  ASSERT_FALSE(binReads.empty());
  for (const std::string& text : binReads) {
    bool indexed = false;
    for (const std::string& line : planOf(text)) {
      indexed = indexed || line == "SCAN i USING INDEX invoices_binned";
      const bool small = line.starts_with("SEARCH ") || line == "SCAN i USING INDEX invoices_binned";
      if (!small) ADD_FAILURE() << line << "\n  in " << text;
    }
    EXPECT_TRUE(indexed) << text;
  }
  EXPECT_GE(otherReads.size(), 4u);
  for (const std::string& text : otherReads) {
    for (const std::string& line : planOf(text)) {
      if (line.find("invoices_binned") != std::string::npos) ADD_FAILURE() << line << "\n  in " << text;
    }
  }
}

// What the home screen watches reads through indexes too: each view's
// statements walk no growing table (beyond the few that must read every row
// of one, named below with why) and no sub-select about one document goes
// through the index of every document of a type.
TEST_F(BillEndToEnd, HomeViewsReadThroughIndexes) {
  const auto repo = repository();
  const std::string first = repo->documents().createBill(tenLines(), partPaidSale());
  BillRequest credit = partPaidSale();
  credit.type = "credit_note";
  credit.sourceDocumentId = first;
  credit.receivedNowPaise = 0;
  repo->documents().createBill({line(1)}, credit);
  Queries queries(database);
  const std::string day = "2026-12-15";
  const auto prepared = [&] {
    std::set<std::string> texts;
    for (sqlite3_stmt* statement = sqlite3_next_stmt(db().handle(), nullptr); statement;
         statement = sqlite3_next_stmt(db().handle(), statement)) {
      texts.emplace(sqlite3_sql(statement));
    }
    return texts;
  };
  const auto watch = [](const auto& live) { return live.subscribe([](const auto&) {}); };
  struct View {
    std::string name;
    std::function<Subscription()> subscribe;
    // Walks allowed by design: a statement holding the part, the table walked.
    std::vector<std::pair<std::string, std::string>> walks = {};
  };
  const std::vector<View> views{
      {"business", [&] { return watch(queries.settings().business()); }},
      {"dashboard", [&] { return watch(queries.home().dashboard(day)); }},
      {"dashboard of a firm", [&] { return watch(queries.home().dashboard(day, "firm1:" + std::string(firmX))); }},
      {"recent bills", [&] { return watch(queries.documents().bills({.type = "sale"})); }},
      // The item list and the stock value show every item; a parent finds
      // its variants through their index.
      {"items", [&] { return watch(queries.items().items("")); }, {{"FROM items", "i"}}},
      // A shop has a handful of staff.
      {"my staff record", [&] { return watch(queries.staff().myStaff("user-1", day)); }, {{"FROM \"staff\"", "staff"}}},
      // The batches that have an expiry, each with its own item's movements.
      {"expiring batches",
       [&] { return watch(queries.items().expiringBatches("2027-01-14")); },
       {{"FROM batches b", "b"}}},
      // What the server refused and what waits to be sent: both empty once synced.
      {"sync rejections", [&] { return watch(queries.sync().rejections()); }, {{"sync_rejections", "sync_rejections"}}},
      {"pending changes", [&] { return watch(queries.sync().pendingChanges()); }, {{"FROM outbox", "outbox"}}},
      {"sales and purchases",
       [&] { return watch(queries.home().dailyTrade("2026-12-01", "2026-12-31", std::nullopt)); }},
      {"by category", [&] { return watch(queries.home().salesBy("2026-12-01", "2026-12-31", std::nullopt)); }},
      {"best products", [&] { return watch(queries.home().salesBy("2026-12-01", "2026-12-31", std::nullopt, true)); }},
      {"how paid", [&] { return watch(queries.home().howPaid("2026-12-01", "2026-12-31", std::nullopt)); }},
      // FIFO costing reads every movement up to the day, and values every item.
      {"stock value",
       [&] {
         stockValueOn(database, day, std::nullopt);
         return Subscription();
       },
       {{"FROM stock_movements m JOIN items", "m"}, {"FROM items i LEFT JOIN", "i"}}},
  };
  std::set<std::string> seen = prepared();
  for (const View& view : views) {
    SCOPED_TRACE(view.name);
    const Subscription subscription = view.subscribe();
    std::set<std::string> own;
    for (const std::string& text : prepared()) {
      if (!seen.contains(text)) own.insert(text);
    }
    seen.insert(own.begin(), own.end());
    // A correlated sub-select asks about one document: the index of every
    // document of a type would read them all for each row outside.
    for (const std::string& text : own) {
      sql::Statement plan(db(), "EXPLAIN QUERY PLAN " + text);
      std::map<std::int64_t, std::pair<std::int64_t, std::string>> lines;  // id: parent, text
      while (plan.step()) lines[plan.integer(0)] = {plan.integer(1), plan.text(3)};
      for (const auto& [id, entry] : lines) {
        bool correlated = false;
        for (auto up = lines.find(entry.first); up != lines.end(); up = lines.find(up->second.first)) {
          correlated = correlated || up->second.second.starts_with("CORRELATED");
          if (up->first == up->second.first) break;
        }
        if (correlated && entry.second.find("invoices_type_finalized") != std::string::npos) {
          ADD_FAILURE() << entry.second << "\n  in " << text;
        }
      }
    }
    for (const auto& cost : sql::testing::growingCosts(db())) {
      if (!own.contains(cost.sql)) continue;
      // A sub-select's own rows (materialised or a co-routine) are no table of the file.
      sql::Statement plan(db(), "EXPLAIN QUERY PLAN " + cost.sql);
      bool derived = cost.line.starts_with("SCAN (");
      while (plan.step()) {
        const std::string line = plan.text(3);
        for (const char* kind : {"MATERIALIZE ", "CO-ROUTINE "}) {
          derived = derived || (line.starts_with(kind) && cost.line == "SCAN " + line.substr(std::string(kind).size()));
        }
      }
      if (derived) continue;
      const bool allowed = std::any_of(view.walks.begin(), view.walks.end(), [&](const auto& walk) {
        return cost.sql.find(walk.first) != std::string::npos && cost.line.starts_with("SCAN " + walk.second);
      });
      if (!allowed) ADD_FAILURE() << cost.line << "\n  in " << cost.sql;
    }
  }
}

// The dashboard's cash and bank balances, of the whole business and of one
// firm, are summed from the account index alone: as a business opens, the
// rows of its entries lie spread over the file, and visiting each one took
// most of a cold opening's dashboard.
TEST_F(BillEndToEnd, CashAndBankBalancesAreSummedFromTheAccountIndexAlone) {
  const auto repo = repository();
  repo->documents().createBill(tenLines(), partPaidSale());
  Queries queries(database);
  for (const std::optional<std::string>& place :
       {std::optional<std::string>(), std::optional<std::string>("firm1:" + std::string(firmX))}) {
    SCOPED_TRACE(place.value_or("the whole business"));
    Subscription shown;
    const std::set<std::string> ran = statementsRunBy(
        db(), [&] { shown = queries.home().dashboard("2026-12-15", place).subscribe([](const auto&) {}); });
    std::vector<std::string> balances;
    for (const std::string& text : ran) {
      if (text.find("account IN ('cash', 'bank')") != std::string::npos) balances.push_back(text);
    }
    ASSERT_EQ(balances.size(), 1u);
    std::vector<std::string> plan;
    sql::Statement explain(db(), "EXPLAIN QUERY PLAN " + balances.front());
    while (explain.step()) plan.push_back(explain.text(3));
    ASSERT_EQ(plan.size(), 1u) << balances.front();
    EXPECT_TRUE(plan.front().starts_with("SEARCH ") &&
                plan.front().find("USING COVERING INDEX ledger_entries_account_date") != std::string::npos)
        << plan.front();
  }
}

// ---- Refusals: each one ends the call and leaves every table as it was.

TEST_F(BillingRepositoryTest, EveryRefusalLeavesTheDatabaseUnchanged) {
  struct Case {
    std::string label;
    RepoSetup setup;
    std::function<void(BillRequest&)> request;
    std::string refusal;
    std::function<void(BillingRepositoryTest&)> arrange = {};
    std::vector<BillLine> lines = {line(1), line(2)};  // total 354 rupees
  };
  const auto owner = std::vector<std::string>{"owner", "billing", "purchases", "orders"};
  const auto sale = [](BillRequest& r) { r.partyId = customerId; };
  const std::vector<Case> cases{
      {"restored from a backup and not yet synced", {}, sale, "waiting_for_restore_sync",
       [](BillingRepositoryTest& t) { t.database.setState("restored_from_backup", "1"); }},
      {"a view-only device with closed books", {.canWrite = false, .booksClosedUntil = "2026-12-31"}, sale,
       "read_only_device"},
      {"a repository given no rights", {.rights = {}}, sale, "not_allowed billing"},
      {"a supplier bill without the purchases right", {},
       [](BillRequest& r) { r.type = "purchase"; r.partyId = supplierId; }, "not_allowed purchases"},
      {"a quotation without orders or billing", {.rights = {"purchases"}},
       [](BillRequest& r) { r.type = "quotation"; }, "not_allowed orders billing"},
      {"a grid that may only view sale bills", {.grid = gridWith({{"sale_invoice", {"view"}}})}, sale,
       "not_allowed sale_invoice counter"},
      {"the firm's own grid row refuses",
       {.grid = [] {
          UserGrid grid = gridWith({{"sale_invoice", {"create"}}});
          grid.firmPermissions[firmX] = {{"sale_invoice", {"view"}}};
          return grid;
        }()},
       [](BillRequest& r) { r.partyId = customerId; r.firmId = firmX; }, "not_allowed sale_invoice counter"},
      {"the current firm's grid row refuses",
       {.grid =
            [] {
              UserGrid grid;
              grid.firmPermissions[firmX] = {{"counter", {"view"}}};
              return grid;
            }(),
        .firmId = firmX},
       sale, "not_allowed sale_invoice counter"},
      {"a firm outside the user's firms",
       {.grid =
            [] {
              UserGrid grid;
              grid.firmIds = std::vector<std::string>{firmX};
              return grid;
            }()},
       [](BillRequest& r) { r.partyId = customerId; r.firmId = firmY; }, "not_allowed billing"},
      {"no firm, and the first firm is outside the user's firms",
       {.grid =
            [] {
              UserGrid grid;
              grid.firmIds = std::vector<std::string>{firmX};
              return grid;
            }()},
       sale, "not_allowed billing"},
      {"an edit of a bill in a firm outside the user's firms",
       {.rights = owner,
        .grid =
            [] {
              UserGrid grid;
              grid.firmIds = std::vector<std::string>{firmX};
              return grid;
            }(),
        .firmId = firmX},
       [](BillRequest& r) {
         r.editing = savedBill();
         r.editing->firmId = firmY;
       },
       "not_allowed billing"},
      {"a bill made from an order, in a firm outside the user's firms",
       {.grid =
            [] {
              UserGrid grid;
              grid.firmIds = std::vector<std::string>{firmX};
              return grid;
            }(),
        .firmId = firmX},
       [](BillRequest& r) {
         r.partyId = customerId;
         r.sourceDocumentId = "order-1";
         r.firmId = firmY;
       },
       "not_allowed billing"},
      {"an edit by a non-owner whose grid has no permission map", {.rights = {"billing"}},
       [](BillRequest& r) { r.editing = savedBill(); }, "not_allowed owner"},
      {"an edit by a non-owner whose grid may not edit sale bills",
       {.grid = gridWith({{"sale_invoice", {"create"}}})}, [](BillRequest& r) { r.editing = savedBill(); },
       "not_allowed owner"},
      {"an edit of a cancelled bill", {.rights = owner},
       [](BillRequest& r) {
         r.editing = savedBill();
         r.editing->status = "cancelled";
       },
       "Only a saved bill can be edited."},
      {"an edit of a credit note", {.rights = owner}, [](BillRequest& r) { r.editing = savedBill("credit_note"); },
       "Only a saved bill can be edited."},
      {"an edit of a bill saved in closed books", {.rights = owner, .booksClosedUntil = "2026-03-31"},
       [](BillRequest& r) {
         r.editing = savedBill("sale", "2026-03-20");
         r.date = "2026-04-02";
       },
       "period_closed 2026-03-31"},
      {"an edit moving a bill into closed books", {.rights = owner, .booksClosedUntil = "2026-03-31"},
       [](BillRequest& r) {
         r.editing = savedBill("sale", "2026-04-02");
         r.date = "2026-03-15";
       },
       "period_closed 2026-03-31"},
      {"a supplier bill without the supplier", {.rights = {"purchases"}},
       [](BillRequest& r) { r.type = "purchase"; }, "A purchase bill or order needs the supplier."},
      {"a purchase order without the supplier", {.rights = {"purchases"}},
       [](BillRequest& r) { r.type = "purchase_order"; }, "A purchase bill or order needs the supplier."},
      {"a sale order without the customer", {}, [](BillRequest& r) { r.type = "sale_order"; },
       "A sale order needs the customer."},
      {"a due date before the bill date", {},
       [](BillRequest& r) {
         r.partyId = customerId;
         r.dueDate = "2026-03-31";
       },
       "Only sale and supplier bills fall due, and not before the bill date."},
      {"a due date on a quotation", {},
       [](BillRequest& r) {
         r.type = "quotation";
         r.dueDate = "2026-05-01";
       },
       "Only sale and supplier bills fall due, and not before the bill date."},
      {"a bill dated on the closed-until date", {.booksClosedUntil = "2026-04-01"}, sale,
       "period_closed 2026-04-01"},
      {"payment parts a paisa short", {},
       [](BillRequest& r) {
         r.partyId = customerId;
         r.receivedNowPaise = 35400;
         r.receivedParts = {{"cash", 20000, {}}, {"upi", 15399, {}}};
       },
       "The payments do not add up to what is paid now."},
      {"a payment part of 0", {},
       [](BillRequest& r) {
         r.partyId = customerId;
         r.receivedNowPaise = 35400;
         r.receivedParts = {{"cash", 35400, {}}, {"upi", 0, {}}};
       },
       "The payments do not add up to what is paid now."},
      {"a bill without lines", {}, sale, "no_lines", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.arrange) c.arrange(*this);
    const auto before = rowCounts();
    BillRequest request;
    c.request(request);
    auto repo = repository(c.setup);
    EXPECT_EQ(refusalOf([&] { repo->documents().createBill(c.lines, request); }), c.refusal);
    EXPECT_EQ(rowCounts(), before);
    database.setState("restored_from_backup", "0");
  }
}

TEST_F(BillingRepositoryTest, TheRefusalsStopAtTheirEdge) {
  struct Case {
    std::string label;
    RepoSetup setup;
    std::function<void(BillRequest&)> request;
  };
  const std::vector<Case> cases{
      {"a bill dated the day after the closed-until date", {.booksClosedUntil = "2026-03-31"},
       [](BillRequest& r) { r.partyId = customerId; }},
      {"a quotation by a user holding only orders", {.rights = {"orders"}},
       [](BillRequest& r) { r.type = "quotation"; }},
      {"a grid row granting full", {.grid = gridWith({{"counter", {"full"}}})},
       [](BillRequest& r) { r.partyId = customerId; }},
      {"a firm among the user's firms",
       {.grid =
            [] {
              UserGrid grid;
              grid.firmIds = std::vector<std::string>{firmX};
              return grid;
            }()},
       [](BillRequest& r) { r.firmId = firmX; }},
      {"an edit by a non-owner whose firm row allows editing",
       {.grid =
            [] {
              UserGrid grid = gridWith({});
              grid.firmPermissions[firmX] = {{"counter", {"edit"}}};
              return grid;
            }()},
       [](BillRequest& r) {
         r.editing = savedBill();
         r.editing->firmId = firmX;
       }},
      {"a due date on the bill date", {},
       [](BillRequest& r) {
         r.partyId = customerId;
         r.dueDate = "2026-04-01";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BillRequest request;
    c.request(request);
    EXPECT_EQ(refusalOf([&] { repository(c.setup)->documents().createBill({line(1)}, request); }), "no refusal");
  }
}

// A refused bill must not use up a shared number: every check that can refuse
// it runs before the server is asked.
TEST_F(BillingRepositoryTest, NoSharedNumberIsTakenForARefusedBill) {
  struct Case {
    std::string label;
    std::optional<std::string> closedUntil;
    std::function<void(BillRequest&)> request;
  };
  const std::vector<Case> cases{
      {"due date before the bill date", {}, [](BillRequest& r) { r.dueDate = "2026-03-01"; }},
      {"payment parts that do not add up", {},
       [](BillRequest& r) {
         r.receivedNowPaise = 11800;
         r.receivedParts = {{"cash", 100, {}}};
       }},
      {"a date in closed books", "2026-04-30", [](BillRequest&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeNumberServer server;
    BillRequest request;
    request.partyId = customerId;
    c.request(request);
    EXPECT_NE(refusalOf([&] {
                repository({.booksClosedUntil = c.closedUntil, .server = &server})
                    ->documents()
                    .createBill({line(1)}, request);
              }),
              "no refusal");
    EXPECT_EQ(server.calls, 0);
  }
  FakeNumberServer server;
  repository({.server = &server})->documents().createBill({line(1)}, {.partyId = customerId});
  EXPECT_EQ(server.calls, 1);
}

// ---- What the records carry.

TEST_F(BillingRepositoryTest, HeaderAndLineKeysComeInTheirOrder) {
  BillLine typed = line(3);
  typed.itemId.reset();
  const std::string id =
      repository()->documents().createBill({line(1), typed}, {.partyId = customerId, .notes = "thanks"});
  const Json payload = lastPayload("invoice");
  std::string keys;
  for (const auto& [key, value] : payload.items()) keys += key + " ";
  EXPECT_EQ(keys,
            "series_id number invoice_date party_id place_of_supply gst_mode business_state_code notes "
            "made_by_name finalized_at subtotal_paise cgst_paise sgst_paise igst_paise round_off_paise total_paise "
            "lines ");
  std::string lineKeys;
  for (const auto& [key, value] : payload["lines"][0].items()) lineKeys += key + " ";
  EXPECT_EQ(lineKeys,
            "id item_id name hsn_sac unit qty_milli unit_price_paise discount_paise price_includes_tax tax_rate_bp "
            "taxable_paise cgst_paise sgst_paise igst_paise total_paise moves_stock ");
  EXPECT_EQ(payload["place_of_supply"], "27");
  EXPECT_EQ(payload["gst_mode"], "regular");
  EXPECT_EQ(payload["finalized_at"], "2026-04-01T06:30:00.000Z");
  EXPECT_TRUE(payload["lines"][1]["item_id"].is_null());
  EXPECT_EQ(payload["lines"][1]["cgst_paise"], 2700);
  EXPECT_EQ(outbox()[1].entityId, id);
}

TEST_F(BillingRepositoryTest, MoneyPaidWithTheBill) {
  struct Case {
    std::string label;
    BillRequest request;
    BillLine line;
    std::string payments;  // "direction mode amount" per payment
  };
  BillLine hundredRupees = line(1);
  hundredRupees.unitPricePaise = 100000;
  hundredRupees.taxRateBp = 0;
  hundredRupees.itemId.reset();
  const std::vector<Case> cases{
      {"a walk-in sale is paid in full in cash", {}, hundredRupees, "in cash 100000;"},
      {"a party sale pays at most the total less the TDS",
       {.partyId = customerId, .tdsTcs = TdsTcsChoice{"tds-1", 100000, 1000}, .receivedNowPaise = 150000},
       hundredRupees, "in cash 99000;"},
      {"a supplier bill pays up to the total plus the TCS",
       {.type = "purchase", .partyId = supplierId, .tdsTcs = TdsTcsChoice{{}, 100000, 1000},
        .receivedNowPaise = 200000},
       hundredRupees, "out cash 101000;"},
      {"a party sale paid in two parts",
       {.partyId = customerId, .receivedNowPaise = 100000,
        .receivedParts = {{"upi", 60000, "acct-1"}, {"cash", 40000, {}}}},
       hundredRupees, "in upi 60000 acct-1;in cash 40000;"},
      {"a party sale paid nothing ignores given parts",
       {.partyId = customerId, .receivedParts = {{"upi", 60000, {}}}}, hundredRupees, ""},
      {"a quotation records no payment",
       {.type = "quotation", .receivedNowPaise = 5000, .receivedParts = {{"upi", 5000, {}}}}, hundredRupees, ""},
      {"a sale order records no payment", {.type = "sale_order", .partyId = customerId, .receivedNowPaise = 5000},
       hundredRupees, ""},
      {"a proforma records no payment", {.type = "proforma", .receivedNowPaise = 5000}, hundredRupees, ""},
      {"a challan records no payment", {.type = "delivery_challan", .receivedNowPaise = 5000}, hundredRupees, ""},
      {"a purchase order records no payment",
       {.type = "purchase_order", .partyId = supplierId, .receivedNowPaise = 5000}, hundredRupees, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::size_t before = payloadsOf("payment").size();
    const std::string id =
        repository({.rights = {"billing", "purchases", "orders"}})->documents().createBill({c.line}, c.request);
    std::string payments;
    const auto all = payloadsOf("payment");
    for (std::size_t i = before; i < all.size(); ++i) {
      const Json& p = all[i];
      payments += p["direction"].get<std::string>() + " " + p["mode"].get<std::string>() + " " +
                  std::to_string(p["amount_paise"].get<std::int64_t>());
      if (p.contains("account_id")) payments += " " + p["account_id"].get<std::string>();
      payments += ";";
      EXPECT_EQ(p["allocations"][0]["invoice_id"], id);
      EXPECT_EQ(p["allocations"][0]["amount_paise"], p["amount_paise"]);
      EXPECT_EQ(p["with_bill"], true);
      EXPECT_EQ(p["paid_on"], "2026-04-01");
    }
    EXPECT_EQ(payments, c.payments);
  }
}

TEST_F(BillingRepositoryTest, TdsAndTcsTravelWithTheirKind) {
  repository()->documents().createBill({line(1)}, {.partyId = customerId, .tdsTcs = TdsTcsChoice{"tds-1", 1000, 118}});
  Json sale = lastPayload("invoice");
  EXPECT_EQ(sale["tds_rate_id"], "tds-1");
  EXPECT_EQ(sale["tds_milli_pct"], 1000);
  EXPECT_EQ(sale["tds_paise"], 118);
  repository()->documents().createBill({line(1)}, {.tdsTcs = TdsTcsChoice{"tds-1", 1000, 118}});
  EXPECT_FALSE(lastPayload("invoice").contains("tds_paise")) << "a walk-in sale carries no TDS";
  repository({.rights = {"purchases"}})
      ->documents()
      .createBill({line(1)}, {.type = "purchase", .partyId = supplierId, .tdsTcs = TdsTcsChoice{{}, 1000, 118}});
  Json purchase = lastPayload("invoice");
  EXPECT_EQ(purchase["tcs_paise"], 118);
  EXPECT_FALSE(purchase.contains("tcs_rate_id"));
  EXPECT_EQ(purchase["supplier_gst"], true);
}

TEST_F(BillingRepositoryTest, FinalizedAtFollowsTheChosenDate) {
  repository()->documents().createBill({line(1)}, {.date = "2024-03-31"});
  EXPECT_EQ(lastPayload("invoice")["finalized_at"], "2024-03-31T11:00:00+05:30");
  EXPECT_EQ(lastPayload("invoice")["invoice_date"], "2024-03-31");
  repository()->documents().createBill({line(1)}, {.date = "2024-03-31", .repeatBillId = "repeat-1"});
  EXPECT_EQ(lastPayload("invoice")["finalized_at"], "2026-04-01T06:30:00.000Z") << "a repeat bill";
  repository()->documents().createBill({line(1)});
  EXPECT_EQ(lastPayload("invoice")["finalized_at"], "2026-04-01T06:30:00.000Z");
  EXPECT_EQ(lastPayload("invoice")["invoice_date"], "2026-04-01");
}

TEST_F(BillingRepositoryTest, ZeroRateLinesOfExemptGroupsCarryTheirSupplyKind) {
  run("INSERT INTO tax_rates (id, label, rate_bp, is_active, supply_kind) VALUES ('exempt-1', 'Exempt', 0, 1, "
      "'exempt')");
  run("INSERT INTO tax_rates (id, label, rate_bp, is_active) VALUES ('nil-1', 'GST 0%', 0, 1)");
  run("INSERT INTO items (id, name, unit, tax_rate_id) VALUES ('milk', 'Milk', 'l', 'exempt-1')");
  run("INSERT INTO items (id, name, unit, tax_rate_id) VALUES ('rice', 'Rice', 'kg', 'nil-1')");
  BillLine milk = line(1), rice = line(1), typed = line(1), taxedMilk = line(1);
  milk.itemId = "milk";
  milk.taxRateBp = 0;
  milk.details = Json{{"mrp", 5000}};
  rice.itemId = "rice";
  rice.taxRateBp = 0;
  typed.itemId.reset();
  typed.taxRateBp = 0;
  taxedMilk.itemId = "milk";
  repository()->documents().createBill({milk, rice, typed, taxedMilk});
  const Json lines = lastPayload("invoice")["lines"];
  EXPECT_EQ(lines[0]["details"].dump(), R"({"mrp":5000,"supply_kind":"exempt"})");
  EXPECT_FALSE(lines[1].contains("details"));
  EXPECT_FALSE(lines[2].contains("details"));
  EXPECT_FALSE(lines[3].contains("details"));
}

TEST_F(BillingRepositoryTest, BatchDetailsComeFromTheBatchRow) {
  run("INSERT INTO batches (id, item_id, number, expiry_on) VALUES ('b1', ?, 'LOT-7', '2027-01-31')", {itemId(1)});
  BillLine batched = line(1), unknown = line(2);
  batched.batchId = "b1";
  unknown.batchId = "b-missing";
  repository()->documents().createBill({batched, unknown});
  const Json lines = lastPayload("invoice")["lines"];
  EXPECT_EQ(lines[0]["details"].dump(), R"({"batch":"LOT-7","expiry_on":"2027-01-31"})");
  EXPECT_EQ(lines[0]["batch_id"], "b1");
  EXPECT_FALSE(lines[1].contains("details"));
}

TEST_F(BillingRepositoryTest, TaxContextFromFirmPartyAndPlace) {
  run("INSERT INTO firms (id, name, state_code) VALUES (?, 'Unregistered Branch', '29')", {std::string(firmX)});
  run("INSERT INTO parties (id, name, type, state_code) VALUES ('p29', 'Bengaluru Buyer', 'customer', '29')");
  const auto rights = RepoSetup{.rights = {"billing", "purchases"}};

  repository(rights)->documents().createBill({line(1)}, {.partyId = std::string("p29")});
  Json interState = lastPayload("invoice");
  EXPECT_EQ(interState["igst_paise"], 1800);
  EXPECT_EQ(interState["place_of_supply"], "29");

  repository(rights)->documents().createBill({line(1)}, {.partyId = std::string("p29"), .placeOfSupply = "27"});
  EXPECT_EQ(lastPayload("invoice")["cgst_paise"], 900) << "the chosen place of supply wins";

  repository(rights)->documents().createBill({line(1)}, {.partyId = customerId, .firmId = firmX});
  Json firmSale = lastPayload("invoice");
  EXPECT_EQ(firmSale["gst_mode"], "none");
  EXPECT_EQ(firmSale["business_state_code"], "29");
  EXPECT_EQ(firmSale["total_paise"], 10000) << "a firm without a GSTIN charges no tax";
  EXPECT_EQ(firmSale["firm_id"], firmX);

  repository(rights)->documents().createBill({line(1)}, {.type = "purchase", .partyId = supplierId, .firmId = firmX});
  Json firmPurchase = lastPayload("invoice");
  EXPECT_EQ(firmPurchase["gst_mode"], "none");
  EXPECT_EQ(firmPurchase["igst_paise"], 1800) << "supplier bills are computed as regular GST";
}

TEST_F(BillingRepositoryTest, AnEditRecordsOnlyTheNewVersion) {
  const local::Invoice saved = savedBill();
  const std::string id = repository({.rights = {"owner", "billing"}})
                             ->documents().createBill({line(1), line(2)}, {.type = "quotation", .editing = saved,
                                                               .id = "ignored", .partyId = customerId,
                                                               .date = "2026-03-25", .receivedNowPaise = 5000});
  EXPECT_EQ(id, saved.id);
  const auto rows = outbox();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].entity + " " + rows[0].opType + " " + rows[0].entityId, "invoice edit " + saved.id);
  const Json& payload = rows[0].payload;
  EXPECT_EQ(payload["base_version"], 2);
  EXPECT_EQ(payload["edited_at"], "2026-04-01T06:30:00.000Z");
  EXPECT_FALSE(payload.contains("type")) << "the edited document's kind stays";
  EXPECT_EQ(payload["series_id"], saved.seriesId);
  EXPECT_EQ(payload["number"], 17);
  EXPECT_EQ(payload["finalized_at"], "2026-03-20T07:30:00.000Z");
  EXPECT_EQ(payload["invoice_date"], "2026-03-25");
  EXPECT_EQ(payload.begin().key(), "base_version");
}

TEST_F(BillingRepositoryTest, OptionalHeaderFieldsAreSentOnlyWhenGiven) {
  BillRequest request;
  request.cashCustomerName = "  Meera  ";
  request.cashCustomerPhone = "   ";
  request.billingAddress = " 4 MG Road ";
  request.customFields = {{"1", "  PO-77 "}, {"2", "   "}};
  request.roundOff = false;
  request.referrerId = customerId;
  request.transport.vehicleNo = "MH12AB1234";
  request.pointsRedeemed = 10;
  repository()->documents().createBill({line(1)}, request);
  const Json payload = lastPayload("invoice");
  EXPECT_EQ(payload["cash_customer_name"], "Meera");
  EXPECT_FALSE(payload.contains("cash_customer_phone"));
  EXPECT_EQ(payload["billing_address"], "4 MG Road");
  EXPECT_EQ(payload["custom_fields"].dump(), R"({"1":"PO-77"})");
  EXPECT_EQ(payload["round_off"], false);
  EXPECT_EQ(payload["referrer_id"], customerId);
  EXPECT_EQ(payload["commission_paise"], 0);
  EXPECT_TRUE(payload.contains("transport"));
  EXPECT_FALSE(payload.contains("points_redeemed")) << "points are redeemed only by a party";
  EXPECT_FALSE(payload.contains("reserves_stock"));

  repository()->documents().createBill({line(1)}, {.type = "delivery_challan", .partyId = customerId,
                                       .cashCustomerName = "Meera"});
  const Json challan = lastPayload("invoice");
  EXPECT_EQ(challan["type"], "delivery_challan");
  EXPECT_EQ(challan["reserves_stock"], true);
  EXPECT_FALSE(challan.contains("cash_customer_name")) << "a party document has no walk-in name";
}

TEST_F(BillingRepositoryTest, ARestoredDatabaseMayBillAgainOnceSynced) {
  database.setState("restored_from_backup", "1");
  EXPECT_THROW(repository()->documents().createBill({line(1)}), WaitingForRestoreSync);
  database.setState("restored_from_backup", "0");
  EXPECT_NO_THROW(repository()->documents().createBill({line(1)}));
}

TEST_F(BillingRepositoryTest, TheSessionDecidesTheDeviceAndTheNameOnDocuments) {
  const UserGrid grid;
  session::ActiveBusiness business{.id = businessId, .name = "Asha Stores", .deviceId = "device-9",
                                   .canWrite = true, .seriesCode = "C"};
  ActiveUser unnamed("user-9", " ", "+919800000000", {"billing"}, grid);
  BillingRepository repository(business, database, unnamed, fixedNow);
  repository.documents().createBill({line(1)});
  const auto rows = outbox();
  EXPECT_EQ(lastPayload("invoice")["made_by_name"], "+919800000000");
  EXPECT_EQ(lastPayload("invoice_series")["prefix"], "INV-C");
  EXPECT_TRUE(rows.back().hlc.ends_with("-c"));

  business.seriesCode.reset();
  BillingRepository withoutCode(business, database, unnamed, fixedNow);
  EXPECT_THROW(withoutCode.documents().createBill({line(1)}), ReadOnlyDevice);
}

}  // namespace
}  // namespace tamvio::data::repositories::testing
