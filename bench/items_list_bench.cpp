// The items list on a business of 10^5 products (three stock movements
// each, one product in twenty split into two variants) in a file, timed
// where the user waits: from opening the list to its first rows drawn (and,
// apart, to the whole result read and drawn just after), from
// a keystroke in the search field to the rows drawn again, one page of
// scrolling to the frame drawn, and a stock adjustment to the list drawn
// again. Cold runs open the file afresh through a new provider graph before
// the clock starts (the first look after opening the business; for a
// keystroke and a scroll, the first one on a fresh list); warm runs repeat
// with the same graph and screen. Beside them, the same two selects (the
// rows and the grouped stock) by hand through the raw SQLite API, on a fresh
// connection and on a kept one: the floor the query layer, the model and the
// drawing add to; and the full item list with stock that the list read
// before, as it ran again on every movement. Goals: first rows under 100 ms,
// a keystroke under 50 ms, a frame of scrolling under 16 ms.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QNetworkAccessManager>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "data/account/session_notifier.h"
#include "data/local/app_database.h"
#include "data/remote/api_client.h"
#include "data/repositories/item_commands.h"
#include "platform/credential_store.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "features/items/items_list_screen.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "open_screens.h"
#include "private_folder.h"
#include "raw_insert.h"
#include "report_shop.h"

namespace {

using namespace tamvio;

constexpr int kProducts = 100000;
constexpr const char* kWords[] = {"Rice", "Soap", "Oil", "Dal", "Tea", "Biscuit", "Shampoo", "Salt", "Sugar", "Atta"};

QApplication& application() {
  static int argc = 1;
  static char name[] = "items_list_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* made = new QApplication(argc, argv);
  return *made;
}

using bench::Insert;

std::string idOf(const char* kind, int n) {
  char text[48];
  std::snprintf(text, sizeof text, "%s-7b3c-7d4e-8f5a-%012d", kind, n);
  return text;
}

// The products written once per run into a file of their own.
struct ItemShop {
  bench::PrivateFolder folder{"tamvio-items-shop"};
  std::string path = folder.file("business.sqlite").string();

  ItemShop() {
    data::local::AppDatabase database(path);
    sqlite3* db = database.connection().handle();
    bench::exec(db, "BEGIN");
    Insert business(db, "INSERT INTO business (id, name, state_code, gst_mode) VALUES (?, 'Asha Stores', '27', 'regular')");
    business.text(1, data::repositories::testing::reportBusinessId).run();
    bench::exec(db, "INSERT INTO tax_rates (id, label, rate_bp) VALUES ('t18', 'GST 18', 1800)");
    Insert item(db,
               "INSERT INTO items (id, name, tax_rate_id, track_stock, sale_price_paise, category, low_stock_milli, "
               "option_1, parent_item_id) VALUES (?, ?, 't18', 1, ?, ?, ?, ?, ?)");
    Insert move(db,
               "INSERT INTO stock_movements (id, item_id, qty_delta_milli, kind, occurred_on) VALUES (?, ?, ?, ?, "
               "'2026-01-01')");
    for (int n = 0; n < kProducts; ++n) {
      const int word = (n * 7919) % 10;
      const std::string id = idOf("itm", n);
      const int inGroup = n % 20;  // 0: a parent with options, 1 and 2: its variants
      item.text(1, id).text(2, std::string(kWords[word]) + " " + std::to_string((n * 31) % kProducts));
      item.integer(3, 1000 + n % 50000).text(4, n % 3 == 0 ? "Grocery" : "Daily needs");
      if (n % 7 == 0) {
        item.integer(5, 2000);
      } else {
        item.null(5);
      }
      if (inGroup == 0) {
        item.text(6, "Size");
      } else {
        item.null(6);
      }
      if (inGroup == 1 || inGroup == 2) {
        item.text(7, idOf("itm", n - inGroup));
      } else {
        item.null(7);
      }
      item.run();
      for (int k = 0; k < 3; ++k) {
        move.text(1, idOf(k == 0 ? "mva" : k == 1 ? "mvb" : "mvc", n)).text(2, id).integer(3, k == 0 ? 10000 : -1000)
            .text(4, k == 0 ? "opening" : "sale").run();
      }
    }
    bench::exec(db, "COMMIT");
  }

  static ItemShop& once() {
    static ItemShop built;
    return built;
  }
};

// One open business: the graph over the file, a router and the screen's context.
struct OpenShop : bench::OpenScreens {
  OpenShop() : OpenScreens({"items", "stock", "owner"}, ItemShop::once().path, 1805000000000, "2027-03-14") {}
};

// The list laid out at a desktop size and drawn once.
std::unique_ptr<features::items::ItemsScreen> drawnList(OpenShop& open) {
  auto screen = std::make_unique<features::items::ItemsScreen>(open.context);
  screen->resize(1280, 800);
  benchmark::DoNotOptimize(screen->grab());
  return screen;
}

// The whole result and the live stock, read right after the first frame.
void loadWhole(features::items::ItemsScreen& screen) {
  QApplication::processEvents();
  QApplication::processEvents();
  benchmark::DoNotOptimize(screen.grab());
}

// One keystroke: the field's text changes, the rows are read and drawn again.
void typeInto(features::items::ItemsScreen& screen, const QString& text) {
  screen.findChild<QLineEdit*>("items-search")->setText(text);
  benchmark::DoNotOptimize(screen.grab());
}

// One page further down (back to the top at the end), and the frame drawn.
void scrollPage(features::items::ItemsScreen& screen) {
  auto* list = screen.findChild<QListView*>("items-list");
  QScrollBar* bar = list->verticalScrollBar();
  bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
  benchmark::DoNotOptimize(list->viewport()->grab());
}

using Screen = std::unique_ptr<features::items::ItemsScreen>;

// Each run opens the file afresh before the clock starts; `ready` builds what
// the run starts from (untimed), `timed` is what the user waits for.
template <typename Ready, typename Timed>
void coldRuns(benchmark::State& state, Ready ready, Timed timed) {
  application();
  ItemShop::once();
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<OpenShop>();
    Screen screen = ready(*open);
    state.ResumeTiming();
    timed(*open, screen);
    state.PauseTiming();
    screen.reset();
    open.reset();
    state.ResumeTiming();
  }
}

Screen noScreen(OpenShop&) { return nullptr; }
Screen wholeList(OpenShop& open) {
  Screen screen = drawnList(open);
  loadWhole(*screen);
  return screen;
}

// A list opened again and again on one graph, each one dropped untimed.
template <typename Timed>
void reopenedRuns(benchmark::State& state, Timed timed) {
  application();
  OpenShop open;
  wholeList(open);
  for (auto _ : state) {
    Screen screen = timed(open);
    state.PauseTiming();
    screen.reset();
    state.ResumeTiming();
  }
}

void FirstRowsCold(benchmark::State& state) {
  coldRuns(state, noScreen, [](OpenShop& open, Screen& screen) { screen = drawnList(open); });
}
void FirstRowsWarm(benchmark::State& state) { reopenedRuns(state, drawnList); }

// From opening the list to the whole result read and drawn.
void WholeListCold(benchmark::State& state) {
  coldRuns(state, noScreen, [](OpenShop& open, Screen& screen) { screen = wholeList(open); });
}
void WholeListWarm(benchmark::State& state) { reopenedRuns(state, wholeList); }

// "soap 1" to "soap 12": about 10^4 products, then 10^3.
void KeystrokeCold(benchmark::State& state) {
  coldRuns(
      state,
      [](OpenShop& open) {
        Screen screen = wholeList(open);
        typeInto(*screen, "soap 1");
        return screen;
      },
      [](OpenShop&, Screen& screen) { typeInto(*screen, "soap 12"); });
}

void KeystrokeWarm(benchmark::State& state) {
  application();
  OpenShop open;
  Screen screen = wholeList(open);
  bool longer = false;
  for (auto _ : state) {
    longer = !longer;
    typeInto(*screen, longer ? "soap 12" : "soap 1");
  }
}

void ScrollFrameCold(benchmark::State& state) {
  coldRuns(state, wholeList, [](OpenShop&, Screen& screen) { scrollPage(*screen); });
}

void ScrollFrameWarm(benchmark::State& state) {
  application();
  OpenShop open;
  Screen screen = wholeList(open);
  scrollPage(*screen);
  for (auto _ : state) scrollPage(*screen);
}

// A stock adjustment recorded, and the list drawn again with the new stock.
void MovementRedrawWarm(benchmark::State& state) {
  application();
  OpenShop open;
  Screen screen = wholeList(open);
  const auto repository = open.graph.repository();
  const std::string item = idOf("itm", 7);
  int sign = 1;
  for (auto _ : state) {
    sign = -sign;
    repository->items().adjustStock(item, sign * 1000, "", std::nullopt);
    benchmark::DoNotOptimize(screen->grab());
  }
}

// What the list used to read after every movement: every item with its stock, whole.
void FullItemListWarm(benchmark::State& state) {
  application();
  OpenShop open;
  std::size_t rows = 0;
  for (auto _ : state) rows = app::runOnce(open.graph.queries().items().items("")).size();
  state.counters["rows"] = static_cast<double>(rows);
}

// The selects of the list by hand, on a fresh connection (cold) or a kept
// one (warm): each statement bound with the search pattern, the trimmed text,
// a limit and the ids' JSON as the statement asks, every row stepped and every
// column read.
const char* const kRowsSql =
    "SELECT i.id, i.name, i.unit, i.base_unit, i.base_size_milli, i.mid_unit, i.mid_size_milli, "
    "i.sale_price_paise, i.track_stock, i.low_stock_milli, i.category, i.brand, i.barcode, i.option_1, "
    "i.parent_item_id, coalesce(t.rate_bp, 0), p.id IS NOT NULL FROM items i "
    "LEFT JOIN tax_rates t ON t.id = i.tax_rate_id "
    "LEFT JOIN items p ON p.id = i.parent_item_id AND p.deleted_at IS NULL AND p.id <> i.id "
    "WHERE i.deleted_at IS NULL AND (i.name LIKE ?1 ESCAPE '\\' OR i.barcode = ?2) ORDER BY i.name COLLATE NOCASE";
const char* const kHeadSql =
    "SELECT i.id, i.name, i.unit, i.base_unit, i.base_size_milli, i.mid_unit, i.mid_size_milli, "
    "i.sale_price_paise, i.track_stock, i.low_stock_milli, i.category, i.brand, i.barcode, i.option_1, "
    "i.parent_item_id, coalesce(t.rate_bp, 0), p.id IS NOT NULL FROM (SELECT i.* FROM items i WHERE "
    "i.deleted_at IS NULL AND (i.name LIKE ?1 ESCAPE '\\' OR i.barcode = ?2) ORDER BY i.name COLLATE NOCASE "
    "LIMIT ?3) i LEFT JOIN tax_rates t ON t.id = i.tax_rate_id "
    "LEFT JOIN items p ON p.id = i.parent_item_id AND p.deleted_at IS NULL AND p.id <> i.id "
    "ORDER BY i.name COLLATE NOCASE";
const char* const kHeadStockSql =
    "SELECT item_id, sum(qty_delta_milli) FROM stock_movements WHERE item_id IN (SELECT value FROM json_each(?4)) "
    "OR item_id IN (SELECT v.id FROM items v WHERE v.parent_item_id IN (SELECT value FROM json_each(?4))) "
    "GROUP BY item_id";
const char* const kHeadVariantsSql =
    "SELECT id, parent_item_id FROM items WHERE parent_item_id IN (SELECT value FROM json_each(?4)) "
    "AND deleted_at IS NULL AND id <> parent_item_id";
const char* const kOwnStockSql = "SELECT item_id, sum(qty_delta_milli) FROM stock_movements GROUP BY item_id";
const char* const kVariantsSql =
    "SELECT id, parent_item_id FROM items WHERE parent_item_id IS NOT NULL AND deleted_at IS NULL "
    "AND id <> parent_item_id";

void rawList(benchmark::State& state, const std::vector<const char*>& sqls, const std::string& search, bool cold) {
  sqlite3* db = nullptr;
  std::vector<sqlite3_stmt*> statements;
  const auto open = [&] {
    sqlite3_open_v2(ItemShop::once().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (const char* sql : sqls) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) state.SkipWithError(sqlite3_errmsg(db));
      statements.push_back(statement);
    }
  };
  const auto close = [&] {
    for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
    statements.clear();
    sqlite3_close(db);
    db = nullptr;
  };
  const std::string pattern = "%" + search + "%";
  if (!cold) open();
  std::size_t rows = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      open();
      state.ResumeTiming();
    }
    rows = 0;
    std::string ids = "[";
    for (sqlite3_stmt* statement : statements) {
      const int parameters = sqlite3_bind_parameter_count(statement);
      if (parameters >= 2) {
        sqlite3_bind_text(statement, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, search.c_str(), -1, SQLITE_TRANSIENT);
      }
      if (parameters >= 3) sqlite3_bind_int64(statement, 3, 60);
      if (parameters == 4 || sqlite3_bind_parameter_index(statement, "?4") > 0) {
        sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, "?4"), (ids + "]").c_str(), -1,
                          SQLITE_TRANSIENT);
      }
      const bool first = statement == statements.front();
      while (sqlite3_step(statement) == SQLITE_ROW) {
        if (first) {
          ++rows;
          ids += (rows > 1 ? ",\"" : "\"") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + "\"";
        }
        for (int c = 0; c < sqlite3_column_count(statement); ++c) benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
      }
      sqlite3_reset(statement);
    }
    if (cold) {
      state.PauseTiming();
      close();
      state.ResumeTiming();
    }
  }
  if (!cold) close();
  state.counters["rows"] = static_cast<double>(rows);
}

void FirstRowsRawCold(benchmark::State& state) { rawList(state, {kHeadSql, kHeadStockSql, kHeadVariantsSql}, "", true); }
void FirstRowsRawWarm(benchmark::State& state) { rawList(state, {kHeadSql, kHeadStockSql, kHeadVariantsSql}, "", false); }
void WholeListRawCold(benchmark::State& state) { rawList(state, {kRowsSql, kOwnStockSql, kVariantsSql}, "", true); }
void WholeListRawWarm(benchmark::State& state) { rawList(state, {kRowsSql, kOwnStockSql, kVariantsSql}, "", false); }
// A keystroke reads the rows again, not the stock.
void KeystrokeRawWarm(benchmark::State& state) { rawList(state, {kRowsSql}, "soap 12", false); }

}  // namespace

BENCHMARK(FirstRowsCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstRowsWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstRowsRawCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstRowsRawWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WholeListCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WholeListWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WholeListRawCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WholeListRawWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(KeystrokeCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(KeystrokeWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(KeystrokeRawWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ScrollFrameCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ScrollFrameWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(MovementRedrawWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FullItemListWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
