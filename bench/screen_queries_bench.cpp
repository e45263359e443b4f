// The screen queries on a business of 10^5 items and 10^5 sale bills (two
// lines each, a payment on every other bill, 1,000 parties): the item list
// with stock, one party's statement, the quick bill search and one bill's
// view, each beside the same select run by hand through the raw SQLite API
// (prepare once, step, read every column), which is the floor the query
// layer's mapping and sub-reads add to.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/local/app_database.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/query_support.h"
#include "raw_insert.h"

namespace {

using tamvio::data::local::AppDatabase;
using tamvio::data::repositories::LiveQuery;
using tamvio::data::repositories::Queries;
using tamvio::data::repositories::Subscription;

// The counts work together: two lines on each of 100,000 bills spread over 100,000 items sell
// every item exactly twice, and 100,000 bills over 1,000 parties give each party 100. Changing one
// count changes the row counts of the benchmarks below.
constexpr int itemCount = 100000;
constexpr int billCount = 100000;
constexpr int partyCount = 1000;

// Seeding and lookups both build ids here, so a row is found again from its kind and number alone:
// ("party", 7) gives party-7b3c-7d4e-8f5a-000000000007. The zero padding keeps ids of one kind in
// numeric order when compared as text.
std::string idOf(const char* kind, int n) {
  char text[48];
  std::snprintf(text, sizeof text, "%s-7b3c-7d4e-8f5a-%012d", kind, n);
  return text;
}

// The month moves on every 2,500 numbers and the year every 30,000, which is twelve such months,
// while the day cycles from 1 to 28 so that it exists in every month. For 50,000 this gives
// 2021-09-21.
std::string dateOf(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "20%02d-%02d-%02d", 20 + n / 30000 % 10, 1 + n / 2500 % 12, 1 + n % 28);
  return text;
}

using tamvio::bench::exec;
using tamvio::bench::Insert;

// One business, built once for every benchmark of the run.
struct Business {
  // Declared before queries, which is constructed from it: members are built in this order and
  // destroyed in reverse.
  AppDatabase database{":memory:"};
  Queries queries{database};
  // Party 7 gets bills 7, 1007, 2007 and so on, all odd, and only even bills are paid, so its
  // statement is 100 sale rows with no payment. An even party would have 200 rows.
  std::string party = idOf("party", 7);
  // Bill 50,000 is even, so it has a payment and an allocation to read besides its two lines.
  std::string bill = idOf("bill", billCount / 2);

  Business() {
    sqlite3* db = database.connection().handle();
    // One transaction around the whole load; otherwise each of the several hundred thousand
    // inserts would commit on its own.
    exec(db, "BEGIN");
    exec(db, "INSERT INTO business (id, name) VALUES ('biz', 'Shop')");
    exec(db, "INSERT INTO invoice_series (id, prefix, owner_device_id) VALUES ('s', 'INV', 'd')");
    exec(db, "INSERT INTO tax_rates (id, label, rate_bp) VALUES ('t', 'GST 18', 1800)");
    Insert item(db, "INSERT INTO items (id, name, tax_rate_id, track_stock, barcode) VALUES (?, ?, 't', 1, ?)");
    for (int n = 0; n < itemCount; ++n) {
      // 7919 shares no factor with 100,000, so the names are all different but not inserted in
      // name order (Item 0, Item 7919, Item 15838), which leaves the list's ORDER BY real work.
      // The product stays below 800 million, within an int.
      item.text(1, idOf("item", n)).text(2, "Item " + std::to_string((n * 7919) % itemCount)).text(3, std::to_string(890000000 + n)).run();
    }
    // From here to the end of the constructor, party and the bill declared next are these insert
    // statements, hiding the members of the same names that hold ids.
    Insert party(db, "INSERT INTO parties (id, name) VALUES (?, ?)");
    for (int n = 0; n < partyCount; ++n) party.text(1, idOf("party", n)).text(2, "Party " + std::to_string(n)).run();
    Insert bill(db,
                "INSERT INTO invoices (id, type, series_id, number, status, party_id, invoice_date, subtotal_paise, "
                "cgst_paise, sgst_paise, igst_paise, round_off_paise, total_paise, finalized_at) "
                "VALUES (?, 'sale', 's', ?, 'final', ?, ?, ?, 0, 0, 0, 0, ?, ?)");
    Insert line(db,
                "INSERT INTO invoice_lines (id, invoice_id, item_id, position, name, unit, qty_milli, unit_size_milli, "
                "unit_price_paise, discount_paise, price_includes_tax, tax_rate_bp, taxable_paise, cgst_paise, "
                "sgst_paise, igst_paise, total_paise) VALUES (?, ?, ?, ?, 'line', 'pcs', 1000, 1000, ?, 0, 0, 0, ?, 0, 0, 0, ?)");
    Insert move(db,
                "INSERT INTO stock_movements (id, item_id, qty_delta_milli, kind, source_id, occurred_on) "
                "VALUES (?, ?, ?, ?, ?, ?)");
    Insert ledger(db,
                  "INSERT INTO ledger_entries (id, journal_id, source_type, source_id, account, party_id, entry_date, "
                  "debit_paise, credit_paise) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Insert payment(db,
                   "INSERT INTO payments (id, party_id, direction, mode, amount_paise, paid_on, status) "
                   "VALUES (?, ?, 'in', 'cash', ?, ?, 'active')");
    Insert allocation(db, "INSERT INTO payment_allocations (id, payment_id, invoice_id, amount_paise) VALUES (?, ?, ?, ?)");
    for (int n = 0; n < itemCount; ++n) {
      // Opening stock is 100,000 thousandths, or 100 units. The two sales of 1,000 each below
      // leave every item at 98,000.
      move.text(1, idOf("open", n)).text(2, idOf("item", n)).integer(3, 100000).text(4, "opening").text(5, idOf("open", n))
          .text(6, "2020-01-01").run();
    }
    for (int n = 0; n < billCount; ++n) {
      const std::string id = idOf("bill", n);
      const std::string partyId = idOf("party", n % partyCount);
      const std::string date = dateOf(n);
      const std::int64_t total = 10000 + n % 5000;
      // The printed number is n + 1, since bills count from 1 while ids count from 0. The
      // finalized time rises with n, so newest first is also highest number first.
      bill.text(1, id).integer(2, n + 1).text(3, partyId).text(4, date).integer(5, total).integer(6, total)
          .integer(7, 1600000000 + n).run();
      for (int k = 0; k < 2; ++k) {
        const std::string lineId = idOf(k == 0 ? "lna" : "lnb", n);
        // Bill n takes items 2n and 2n + 1, wrapping round at the item count: bill 50,000 sells
        // items 0 and 1 again, after bill 0.
        const std::string itemId = idOf("item", (n * 2 + k) % itemCount);
        line.text(1, lineId).text(2, id).text(3, itemId).integer(4, k + 1).integer(5, total / 2).integer(6, total / 2)
            .integer(7, total / 2).run();
        move.text(1, idOf(k == 0 ? "mva" : "mvb", n)).text(2, itemId).integer(3, -1000).text(4, "sale").text(5, lineId)
            .text(6, date).run();
      }
      // The sale debits the party and the payment below credits the same total on the same date,
      // so a paid bill nets to zero. The sale's entry goes in first, which the statement's rowid
      // tie-break relies on.
      ledger.text(1, idOf("lgr", n)).text(2, id).text(3, "sale").text(4, id).text(5, "receivables").text(6, partyId)
          .text(7, date).integer(8, total).integer(9, 0).run();
      if (n % 2 == 0) {
        const std::string paymentId = idOf("pay", n);
        payment.text(1, paymentId).text(2, partyId).integer(3, total).text(4, date).run();
        allocation.text(1, idOf("alloc", n)).text(2, paymentId).text(3, id).integer(4, total).run();
        ledger.text(1, idOf("lgp", n)).text(2, paymentId).text(3, "payment").text(4, paymentId).text(5, "receivables")
            .text(6, partyId).text(7, date).integer(8, 0).integer(9, total).run();
      }
    }
    exec(db, "COMMIT");
  }
};

Business& business() {
  // Built on the first call. Each benchmark makes that call before its timing loop, so the load is
  // not timed, whichever benchmark runs first.
  static Business instance;
  return instance;
}

// The caller has already made the view when this starts, so the timing covers subscribing, the
// value's delivery and dropping the subscription. Each pass needs a fresh subscription, and a
// value counts only if it arrives before that subscription goes out of scope.
template <typename T>
void firstEmission(benchmark::State& state, const LiveQuery<T>& view) {
  std::size_t rows = 0;
  for (auto _ : state) {
    const Subscription subscription = view.subscribe([&](const T& value) {
      // A list reports its length; a value without size() is tested for presence and counts as 1
      // or 0.
      if constexpr (requires { value.size(); }) {
        rows = value.size();
      } else {
        rows = value ? 1 : 0;
      }
      benchmark::DoNotOptimize(value);
    });
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// The select by hand: every row stepped, every column read as text.
void raw(benchmark::State& state, const std::string& sql, const std::vector<std::string>& arguments) {
  sqlite3* db = business().database.connection().handle();
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    return;
  }
  std::size_t rows = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      // SQLite numbers parameters from 1, hence i + 1. A parameter used several times in the SQL,
      // such as ?2, still takes one argument.
      sqlite3_bind_text(statement, static_cast<int>(i + 1), arguments[i].c_str(), -1, SQLITE_TRANSIENT);
    }
    // Cleared on each pass so that the counter shows one run's rows, not the sum over all passes.
    rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
    }
    // A stepped statement must be reset before it can be bound again, so the next pass depends on
    // this.
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
  state.counters["rows"] = static_cast<double>(rows);
}

// Stock is the item's own movements plus, when option_1 is set, those of its undeleted variants.
// The v.id <> i.id test keeps an item that is its own parent from being counted twice, and
// coalesce turns a sum over no movements into 0.
const std::string itemsSql =
    "SELECT i.*, coalesce((SELECT sum(m.qty_delta_milli) FROM stock_movements m WHERE m.item_id = i.id), 0) + "
    "CASE WHEN i.option_1 IS NULL THEN 0 ELSE coalesce((SELECT sum(m.qty_delta_milli) FROM items v "
    "JOIN stock_movements m ON m.item_id = v.id WHERE v.parent_item_id = i.id AND v.deleted_at IS NULL "
    "AND v.id <> i.id), 0) END AS stock, "
    "coalesce((SELECT t.rate_bp FROM tax_rates t WHERE t.id = i.tax_rate_id), 0) AS rate "
    "FROM items i WHERE i.deleted_at IS NULL AND (i.name LIKE ?1 ESCAPE '\\' OR i.barcode = ?2) "
    "ORDER BY i.name COLLATE NOCASE";

void ItemList(benchmark::State& state) { firstEmission(state, business().queries.items().items()); }
void ItemListRaw(benchmark::State& state) { raw(state, itemsSql, {"%%", ""}); }
void ItemSearch(benchmark::State& state) { firstEmission(state, business().queries.items().items("Item 4242")); }
// The name pattern matches Item 4242 and Item 42420 to Item 42429, so 11 rows come back, but the
// leading wildcard means that no index on the name can narrow the search.
void ItemSearchRaw(benchmark::State& state) { raw(state, itemsSql, {"%Item 4242%", "Item 4242"}); }

void PartyStatement(benchmark::State& state) {
  firstEmission(state, business().queries.parties().statement(business().party));
}
// source_id may belong to a bill or a payment, so the lookup that does not apply yields null.
// Amounts are debit less credit: sales positive, payments negative. Entries of one date keep the
// order they were written in.
void PartyStatementRaw(benchmark::State& state) {
  raw(state,
      "SELECT e.entry_date, e.source_type, e.source_id, e.debit_paise - e.credit_paise AS amount, "
      "(SELECT s.prefix || '-' || printf('%04d', i.number) FROM invoices i JOIN invoice_series s ON s.id = i.series_id "
      "WHERE i.id = e.source_id) AS bill_number, (SELECT p.mode FROM payments p WHERE p.id = e.source_id) AS mode "
      "FROM ledger_entries e WHERE e.party_id = ? "
      "AND NOT EXISTS (SELECT 1 FROM invoices x WHERE x.id = e.source_id AND x.status = 'deleted') "
      "AND NOT EXISTS (SELECT 1 FROM payments x WHERE x.id = e.source_id AND x.status = 'deleted') "
      "ORDER BY e.entry_date, e.rowid",
      {business().party});
}

// findBills returns its result directly, with no view to subscribe to, so it has its own loop
// instead of using firstEmission.
void FindBills(benchmark::State& state) {
  const Queries& queries = business().queries;  // built before the clock runs
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto found = queries.documents().findBills("INV-5000");
    rows = found.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
// The text is matched with and without its dash, so INV5000 would find the same bills. The number
// matches INV-5000 and INV-50000 to INV-50009, 11 bills, so the limit of 20 is not reached and
// cannot end the search early.
void FindBillsRaw(benchmark::State& state) {
  raw(state,
      std::string(tamvio::data::repositories::billSummarySelect()) +
      " "
      "WHERE i.status <> 'deleted' AND (replace(s.prefix || '-' || printf('%04d', i.number), '-', '') LIKE ?1 ESCAPE '\\' "
      "OR s.prefix || '-' || printf('%04d', i.number) LIKE ?2 ESCAPE '\\' OR pt.name LIKE ?2 ESCAPE '\\' "
      "OR EXISTS (SELECT 1 FROM json_each(i.custom_fields) f WHERE f.value LIKE ?2 ESCAPE '\\')) "
      "ORDER BY i.finalized_at DESC LIMIT 20",
      {"%INV5000%", "%INV-5000%"});
}

void BillView(benchmark::State& state) { firstEmission(state, business().queries.documents().bill(business().bill)); }
// The bill select alone: the view adds its lines, party, balance, payment
// modes, items, shop and salesman, each one indexed read.
void BillViewRaw(benchmark::State& state) {
  // The left join keeps a bill that has no party. The number is padded to at least four digits and
  // longer ones stay whole, so this bill reads INV-50001.
  raw(state,
      "SELECT i.*, s.prefix || '-' || printf('%04d', i.number) AS bill_number, pt.name AS party_name "
      "FROM invoices i JOIN invoice_series s ON s.id = i.series_id LEFT JOIN parties pt ON pt.id = i.party_id "
      "WHERE i.id = ?",
      {business().bill});
}

}  // namespace

BENCHMARK(ItemList)->Unit(benchmark::kMillisecond);
BENCHMARK(ItemListRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(ItemSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(ItemSearchRaw)->Unit(benchmark::kMillisecond);
// Microseconds here and for the bill view, which read one party or one bill; the lists and
// searches over the whole business are in milliseconds.
BENCHMARK(PartyStatement)->Unit(benchmark::kMicrosecond);
BENCHMARK(PartyStatementRaw)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindBills)->Unit(benchmark::kMillisecond);
BENCHMARK(FindBillsRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BillView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BillViewRaw)->Unit(benchmark::kMicrosecond);
