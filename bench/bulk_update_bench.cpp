// The bulk update table on a business of 10^4 products in a file, timed
// where the user waits: from opening the screen to the table drawn with
// every row (both of its live reads, the items and the tax rates, delivered),
// and from a keystroke in a column's filter to the rows drawn again. Cold
// runs open the file afresh through a new provider graph before the clock
// starts; warm runs repeat on the same graph and screen. Beside them, the
// same item select by hand through the raw SQLite API on a kept connection:
// the floor the query layer, the model and the drawing add to.
// Goals: open under 200 ms, a filter keystroke under 50 ms.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include <memory>
#include <string>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "data/local/app_database.h"
#include "features/items/bulk_update_screen.h"
#include "open_screens.h"
#include "private_folder.h"
#include "raw_insert.h"
#include "report_shop.h"

namespace {

using namespace tamvio;
using bench::idOf;
using bench::Insert;

constexpr int kProducts = 10000;
constexpr const char* kWords[] = {"Rice", "Soap", "Oil", "Dal", "Tea", "Biscuit", "Shampoo", "Salt", "Sugar", "Atta"};

struct BulkShop {
  bench::PrivateFolder folder{"tamvio-bulk-shop"};
  std::string path = folder.file("business.sqlite").string();

  BulkShop() {
    data::local::AppDatabase database(path);
    sqlite3* db = database.connection().handle();
    bench::exec(db, "BEGIN");
    Insert business(db, "INSERT INTO business (id, name, state_code, gst_mode) VALUES (?, 'Asha Stores', '27', 'regular')");
    business.text(1, data::repositories::testing::reportBusinessId).run();
    bench::exec(db, "INSERT INTO tax_rates (id, label, rate_bp) VALUES ('t5', 'GST 5%', 500), ('t18', 'GST 18%', 1800)");
    Insert item(db,
                "INSERT INTO items (id, name, tax_rate_id, track_stock, sale_price_paise, purchase_price_paise, "
                "mrp_paise, hsn_sac, category) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?)");
    for (int n = 0; n < kProducts; ++n) {
      item.text(1, idOf("itm", n)).text(2, std::string(kWords[(n * 7919) % 10]) + " " + std::to_string((n * 31) % kProducts));
      item.text(3, n % 2 == 0 ? "t5" : "t18").integer(4, 1000 + n).integer(5, 800 + n).integer(6, 1200 + n);
      item.text(7, std::to_string(1000 + n % 9000)).text(8, n % 3 == 0 ? "Grocery" : "Daily needs").run();
    }
    bench::exec(db, "COMMIT");
  }
  static BulkShop& once() {
    static BulkShop built;
    return built;
  }
};

struct OpenShop : bench::OpenScreens {
  OpenShop() : OpenScreens({"items", "purchases", "owner"}, BulkShop::once().path, 1805000000000, "2027-03-14") {}
};

using Screen = std::unique_ptr<features::items::BulkUpdateScreen>;

// Built, its reads delivered and its table drawn at a desktop size.
Screen opened(OpenShop& open) {
  auto screen = std::make_unique<features::items::BulkUpdateScreen>(open.context);
  screen->resize(1280, 800);
  QApplication::processEvents();
  benchmark::DoNotOptimize(screen->grab());
  return screen;
}

int shownRows(features::items::BulkUpdateScreen& screen) {
  return screen.findChild<QTableView*>("bu-table")->model()->rowCount();
}

void filterName(features::items::BulkUpdateScreen& screen, const QString& text) {
  screen.findChild<QLineEdit*>("bu-filter-name")->setText(text);
  benchmark::DoNotOptimize(screen.grab());
}

void OpenCold(benchmark::State& state) {
  bench::screenApplication();
  BulkShop::once();
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<OpenShop>();
    state.ResumeTiming();
    Screen screen = opened(*open);
    state.PauseTiming();
    rows = shownRows(*screen);
    screen.reset();
    open.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}

void OpenWarm(benchmark::State& state) {
  bench::screenApplication();
  OpenShop open;
  opened(open);
  int rows = 0;
  for (auto _ : state) {
    Screen screen = opened(open);
    state.PauseTiming();
    rows = shownRows(*screen);
    screen.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}

// "soap 1" to "soap 12" and back: about a tenth of the rows, then a hundredth.
void FilterKeystrokeCold(benchmark::State& state) {
  bench::screenApplication();
  BulkShop::once();
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<OpenShop>();
    Screen screen = opened(*open);
    filterName(*screen, "soap 1");
    state.ResumeTiming();
    filterName(*screen, "soap 12");
    state.PauseTiming();
    screen.reset();
    open.reset();
    state.ResumeTiming();
  }
}

void FilterKeystrokeWarm(benchmark::State& state) {
  bench::screenApplication();
  OpenShop open;
  Screen screen = opened(open);
  bool longer = false;
  for (auto _ : state) {
    longer = !longer;
    filterName(*screen, longer ? "soap 12" : "soap 1");
  }
}

// The first keystroke over every row, where nothing is filtered yet.
void FirstFilterKeystrokeWarm(benchmark::State& state) {
  bench::screenApplication();
  OpenShop open;
  Screen screen = opened(open);
  bool typed = false;
  for (auto _ : state) {
    typed = !typed;
    filterName(*screen, typed ? "s" : "");
  }
}

// The items the table reads, by hand on a kept connection.
void RawItemsWarm(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(BulkShop::once().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT * FROM items WHERE deleted_at IS NULL AND option_1 IS NULL ORDER BY name COLLATE NOCASE",
                     -1, &statement, nullptr);
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(statement); ++c) benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
      ++rows;
    }
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  state.counters["rows"] = rows;
}

BENCHMARK(OpenCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(OpenWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(FilterKeystrokeCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FilterKeystrokeWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstFilterKeystrokeWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(RawItemsWarm)->Unit(benchmark::kMillisecond);

}  // namespace
