// The product page on a business of 10^5 items in a file (each with its
// opening stock; the item shown also with 400 bills, two purchases, two
// batches in two godowns of two firms), timed where the user waits: from
// asking for the page to it drawn at a desktop size. Cold runs open the file
// afresh through a new provider graph before the clock starts, as the first
// page after opening the business; warm runs make the page again with the
// same graph (SQLite's pages kept, the page's own views made again, as each
// visit does). Beside each, the same reads of the page's values through the
// query layer without any widget (item, history, firms, godowns, stock per
// firm and per godown, batches, serial problems, reservations, cost, lots):
// what drawing adds to them. Goal: the page under 100 ms.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/deterministic_id.h"
#include "data/account/session_notifier.h"
#include "data/remote/api_client.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/place_reads.h"
#include "data/repositories/queries.h"
#include "features/items/product_screen.h"
#include "platform/credential_store.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "open_screens.h"
#include "private_folder.h"
#include "report_shop.h"

namespace {

using namespace tamvio;

constexpr int itemCount = 100000;
constexpr int billCount = 400;
const std::string businessId = data::repositories::testing::reportBusinessId;

// Makes the one QApplication on the first call and hands back the same one later. Qt keeps
// references to argc and argv, so they are static and outlive this call. The platform variable has
// to be set before the application object is made, and a value already in the environment wins.
QApplication& application() {
  static int argc = 1;
  static char name[] = "product_page_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* made = new QApplication(argc, argv);
  return *made;
}

// Pads the number to twelve digits, so ids of one kind have equal length and sort in number order:
// "item" with 4242 gives item-7b3c-7d4e-8f5a-000000004242. The buffer leaves room for a kind of up
// to 19 characters; snprintf would cut a longer text short.
std::string idOf(const char* kind, int n) {
  char text[48];
  std::snprintf(text, sizeof text, "%s-7b3c-7d4e-8f5a-%012d", kind, n);
  return text;
}

void exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // Copied first, because sqlite3_free releases the buffer that holds the message.
    const std::string message = error ? error : "sqlite error";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

// The shop in a file, written once per run through the application's schema.
struct ItemShop {
  // Declared before the path, since members are initialised in this order and the path is built
  // from the folder.
  bench::PrivateFolder folder{"tamvio-product-page"};
  std::string path = folder.file("business.sqlite").string();
  // The number must stay below itemCount: the item loop creates this row and recognises it by its
  // id.
  std::string shown = idOf("item", 4242);

  ItemShop() {
    data::local::AppDatabase database(path);
    sqlite3* db = database.connection().handle();
    const std::string first = core::DeterministicId::firstFirm(businessId);
    // One transaction spans the inserts up to the COMMIT at the end; without it SQLite would
    // commit each of the 200,000 and more rows on its own.
    exec(db, "BEGIN");
    exec(db, "INSERT INTO business (id, name, gst_mode) VALUES ('" + businessId + "', 'Shop', 'regular')");
    exec(db, "INSERT INTO invoice_series (id, prefix, owner_device_id) VALUES ('s', 'INV', 'd')");
    exec(db, "INSERT INTO tax_rates (id, label, rate_bp) VALUES ('t', 'GST 18', 1800)");
    exec(db, "INSERT INTO firms (id, name) VALUES ('" + first + "', 'Shop'), ('firm-two', 'Shop Wholesale')");
    exec(db, "INSERT INTO godowns (id, name) VALUES ('g-back', 'Back room'), ('g-depot', 'Depot')");
    exec(db, "INSERT INTO parties (id, name) VALUES ('party', 'Ravi Traders')");
    sqlite3_stmt* item = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO items (id, name, tax_rate_id, track_stock, track_batches, base_unit, base_size_milli, "
                       "sale_price_paise, purchase_price_paise) VALUES (?, ?, 't', 1, ?, 'box', 12000, 12000, 9000)",
                       -1, &item, nullptr);
    sqlite3_stmt* move = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO stock_movements (id, item_id, qty_delta_milli, kind, source_id, occurred_on, "
                       "batch_id, godown_id, firm_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &move, nullptr);
    // Writes one stock movement through the shared prepared statement. The day, kind, batch and
    // godown are bound without a copy, so their text must stay alive until the step in this call;
    // the others are copied by SQLite.
    const auto moved = [&](const std::string& id, const std::string& itemId, std::int64_t milli, const char* kind,
                           const std::string& source, const char* day, const char* batch, const char* godown,
                           const char* firm) {
      sqlite3_bind_text(move, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(move, 2, itemId.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(move, 3, milli);
      sqlite3_bind_text(move, 4, kind, -1, SQLITE_STATIC);
      sqlite3_bind_text(move, 5, source.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(move, 6, day, -1, SQLITE_STATIC);
      // A reset keeps old bindings, so a missing batch, godown or firm has to be bound as NULL.
      // Otherwise the first sale below would inherit batch b2, the depot and the second firm from
      // the movement written before it.
      batch ? sqlite3_bind_text(move, 7, batch, -1, SQLITE_STATIC) : sqlite3_bind_null(move, 7);
      godown ? sqlite3_bind_text(move, 8, godown, -1, SQLITE_STATIC) : sqlite3_bind_null(move, 8);
      firm ? sqlite3_bind_text(move, 9, firm, -1, SQLITE_TRANSIENT) : sqlite3_bind_null(move, 9);
      sqlite3_step(move);
      sqlite3_reset(move);
    };
    for (int n = 0; n < itemCount; ++n) {
      const std::string id = idOf("item", n);
      // 7919 shares no factor with 100000, so each name number occurs once, out of step with the
      // id order: item 1 is "Item 7919" and item 4242 is "Item 92398".
      const std::string name = "Item " + std::to_string((n * 7919) % itemCount);
      sqlite3_bind_text(item, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(item, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      // Batch tracking is switched on for the shown item alone.
      sqlite3_bind_int(item, 3, id == shown ? 1 : 0);
      sqlite3_step(item);
      sqlite3_reset(item);
      moved(idOf("open", n), id, 100000, "opening", idOf("open", n), "2026-01-01", nullptr, nullptr, nullptr);
    }
    // Seen from the benchmark's day, 2026-04-15, batch b1 is still in date and b2 has expired.
    exec(db, "INSERT INTO batches (id, item_id, number, expiry_on) VALUES ('b1', '" + shown + "', 'B1', '2027-06-30'), "
             "('b2', '" + shown + "', 'B2', '2026-03-31')");
    // With the opening 100000, these two movements, 400 sales and two purchases of 1000 each, the
    // shown item's movements add up to -228000 milli.
    moved("bm1", shown, 50000, "adjustment", "bm1", "2026-02-01", "b1", "g-back", first.c_str());
    moved("bm2", shown, 20000, "adjustment", "bm2", "2026-02-01", "b2", "g-depot", "firm-two");
    sqlite3_stmt* bill = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO invoices (id, type, series_id, number, status, party_id, invoice_date, subtotal_paise, "
                       "cgst_paise, sgst_paise, igst_paise, round_off_paise, total_paise, finalized_at) "
                       "VALUES (?, ?, 's', ?, 'final', 'party', ?, 1000, 0, 0, 0, 0, 1000, ?)",
                       -1, &bill, nullptr);
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO invoice_lines (id, invoice_id, item_id, position, name, unit, qty_milli, "
                       "unit_size_milli, unit_price_paise, discount_paise, price_includes_tax, tax_rate_bp, "
                       "taxable_paise, cgst_paise, sgst_paise, igst_paise, total_paise) "
                       "VALUES (?, ?, ?, 1, 'line', 'pcs', 1000, 1000, 1000, 0, 0, 0, 1000, 0, 0, 0, 1000)",
                       -1, &line, nullptr);
    // The last two rounds, n = 400 and 401, write purchases; the rounds before them write sales.
    // Every document has a single line, and it names the shown item, so its history holds them
    // all.
    for (int n = 0; n < billCount + 2; ++n) {
      const bool purchase = n >= billCount;
      const std::string id = idOf("bill", n);
      const std::string lineId = idOf("line", n);
      char day[16];
      // Months run from 3 to 11 and days from 1 to 28, so each date is valid: n = 30 gives
      // 2026-06-03. Many fall after the benchmark's day.
      std::snprintf(day, sizeof day, "2026-%02d-%02d", 3 + n % 9, 1 + n % 28);
      sqlite3_bind_text(bill, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(bill, 2, purchase ? "purchase" : "sale", -1, SQLITE_STATIC);
      sqlite3_bind_int(bill, 3, n + 1);
      sqlite3_bind_text(bill, 4, day, -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(bill, 5, 1770000000000 + n);
      sqlite3_step(bill);
      sqlite3_reset(bill);
      sqlite3_bind_text(line, 1, lineId.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(line, 2, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(line, 3, shown.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(line);
      sqlite3_reset(line);
      // The movement points at the invoice line, not the invoice, as its source. A sale takes 1000
      // milli out and a purchase brings 1000 in.
      moved(idOf("mv", n), shown, purchase ? 1000 : -1000, purchase ? "purchase" : "sale", lineId, day, nullptr,
            nullptr, nullptr);
    }
    // SQLite will not fully close a connection that still has unfinalized statements.
    for (sqlite3_stmt* statement : {item, move, bill, line}) sqlite3_finalize(statement);
    exec(db, "COMMIT");
  }

  // The first call pays for building the file, so it has to come before a timed loop. The folder
  // is removed when the static is destroyed at program exit.
  static ItemShop& once() {
    static ItemShop built;
    return built;
  }
};

// One open business over the file, with what a page is handed.
struct OpenShop : bench::OpenScreens {
  // The day given here matches the one readValues passes for lots and reservations, so page and
  // plain reads ask about the same date.
  OpenShop()
      : OpenScreens({"billing", "stock", "items", "purchases", "reports", "owner"}, ItemShop::once().path,
                    1776234600000, "2026-04-15") {}
};

// Grabbing paints the widget into a pixmap at once, without a window being shown or an event loop
// running. The screen is returned so that the caller chooses whether its destruction is timed.
std::unique_ptr<features::items::ProductScreen> drawnPage(OpenShop& open) {
  auto screen = std::make_unique<features::items::ProductScreen>(open.context, ItemShop::once().shown);
  screen->resize(1280, 900);
  benchmark::DoNotOptimize(screen->grab());
  return screen;
}

// The page's values read once each through the query layer, no widget.
void readValues(OpenShop& open) {
  auto& queries = open.graph.queries();
  const std::string& id = ItemShop::once().shown;
  std::size_t seen = 0;
  const auto count = [&](const auto& value) {
    benchmark::DoNotOptimize(value);
    ++seen;
  };
  // The results are kept in named variables so that the ten subscriptions stay alive together
  // until the function returns.
  const auto a = queries.items().item(id).subscribe(count);
  const auto b = queries.items().productHistory(id).subscribe(count);
  const auto c = queries.places().firms(true).subscribe(count);
  const auto d = queries.places().godowns(true).subscribe(count);
  const auto e = queries.items().stockByFirm(id).subscribe(count);
  const auto f = queries.items().stockByGodown(id).subscribe(count);
  const auto g = queries.items().batches(id, false).subscribe(count);
  const auto h = queries.items().serialProblems().subscribe(count);
  const auto i = queries.items().itemCost(id).subscribe(count);
  const auto j = queries.items().itemLots(id, "2026-04-15").subscribe(count);
  benchmark::DoNotOptimize(queries.documents().reservations("2026-04-15", id));
  // Each of the ten subscriptions must have delivered exactly once, during its subscribe call. A
  // late value would leave the count at nine or less and a repeated one would raise it; the
  // reservations are read directly and not counted.
  if (seen != 10) throw std::logic_error("a read gave no value");
}

// Each run opens the file afresh before the clock starts.
template <typename Work>
void cold(benchmark::State& state, Work work) {
  // The application must exist before a widget is made, and the shop is built here so the first
  // round is not charged for writing it.
  application();
  ItemShop::once();
  for (auto _ : state) {
    state.PauseTiming();
    // A new graph is made for each round, but the operating system's own cache of the file is not
    // cleared.
    auto open = std::make_unique<OpenShop>();
    state.ResumeTiming();
    work(*open);
    state.PauseTiming();
    // Closing the business is kept off the clock too. The work must return with the timer running,
    // since it is paused again straight after.
    open.reset();
    state.ResumeTiming();
  }
}

// The page's widgets go after the clock stops: leaving the page is not opening it.
void PageCold(benchmark::State& state) {
  // The page is built on the open shop's context, so it is reset inside the work, before cold
  // destroys that shop.
  std::unique_ptr<features::items::ProductScreen> screen;
  cold(state, [&](OpenShop& open) {
    screen = drawnPage(open);
    state.PauseTiming();
    screen.reset();
    state.ResumeTiming();
  });
}

void PageWarm(benchmark::State& state) {
  application();
  OpenShop open;
  // An untimed page, dropped at once, fills the caches that the timed rounds then find warm.
  drawnPage(open);
  for (auto _ : state) {
    auto screen = drawnPage(open);
    state.PauseTiming();
    screen.reset();
    state.ResumeTiming();
  }
}

void ValuesCold(benchmark::State& state) { cold(state, readValues); }

void ValuesWarm(benchmark::State& state) {
  application();
  OpenShop open;
  // The first read is left out of the timing. In the loop, unlike with the page, dropping the
  // subscriptions counts, as it happens inside readValues.
  readValues(open);
  for (auto _ : state) readValues(open);
}

}  // namespace

// The count is fixed because the library would otherwise choose it from the timed part alone, and
// repeat the costly paused opening many times.
BENCHMARK(PageCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PageWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ValuesCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ValuesWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
