// The documents list on a business of about 10^5 sale bills in a file, timed
// where the user waits: from asking for the list of bills to its first page
// drawn, and from pressing "Due only" to the due bills drawn (which reads the
// filtered source of up to 100 000 documents and sums it). Cold runs open the
// file afresh through a new provider graph before the clock starts, as the
// first look at the list after opening the business; warm runs repeat it
// with the same graph (SQLite's pages and statements kept, the list's own
// views made again, as each visit to the screen does). Beside each, the same
// select through the raw SQLite API (prepare, step every row, read every
// column): the floor that the query layer, the list model and the drawing add
// to. Goals: first page under 100 ms, due only under 500 ms.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QPixmap>
#include <QPushButton>

#include <chrono>
#include <memory>
#include <string>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/router/router.h"
#include "data/repositories/query_support.h"
#include "features/documents/documents_screen.h"
#include "l10n/app_localizations.h"
#include "platform/preferences.h"
#include "report_shop.h"

namespace {

using namespace tamvio;

QApplication& application() {
  static int argc = 1;
  static char name[] = "documents_list_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* made = new QApplication(argc, argv);
  return *made;
}

// One open business: the graph over the file, a router and the list's context.
struct OpenList {
  bench::OpenSession session{bench::OpenSession::owner({"billing", "settings", "owner"})};
  platform::InMemoryPreferences preferences;
  core::Clock clock = core::fixedClock(core::fromMillis(1805000000000));  // 2027-03-14
  std::unique_ptr<l10n::AppLocalizations> texts = l10n::localizationsFor("en");
  app::ProviderGraph graph{app::ProviderGraph::Services{
      session, preferences, clock,
      [](const std::string&) { return std::make_shared<data::local::AppDatabase>(bench::ReportShop::once().path); }}};
  app::Router router{app::Router::Sources{
      [] {
        return app::SessionState{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true,
                                 .businessOpen = true};
      },
      [this] { return app::RouteContext{"2027-03-14", graph.rights()}; }}};
  features::documents::DocumentsContext context{.graph = graph,
                                                .texts = [this]() -> const l10n::AppLocalizations& { return *texts; },
                                                .router = [this]() -> app::Router& { return router; },
                                                .clock = clock};

  OpenList() {
    graph.bootstrap();
    graph.views().business();
  }
};

// The list of bills made, laid out at a desktop size and drawn once.
std::unique_ptr<features::documents::DocumentsScreen> drawnList(OpenList& open) {
  auto screen = std::make_unique<features::documents::DocumentsScreen>(open.context, "sale");
  screen->resize(1100, 720);
  benchmark::DoNotOptimize(screen->grab());
  return screen;
}

void pressDueOnly(features::documents::DocumentsScreen& screen) {
  screen.findChild<QPushButton*>("filter-due")->click();
  benchmark::DoNotOptimize(screen.grab());
}

void FirstPageCold(benchmark::State& state) {
  application();
  bench::ReportShop::once();
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<OpenList>();
    state.ResumeTiming();
    auto screen = drawnList(*open);
    state.PauseTiming();
    screen.reset();
    open.reset();
    state.ResumeTiming();
  }
}

void FirstPageWarm(benchmark::State& state) {
  application();
  OpenList open;
  drawnList(open);
  for (auto _ : state) {
    auto screen = drawnList(open);
    state.PauseTiming();
    screen.reset();
    state.ResumeTiming();
  }
}

void DueOnlyCold(benchmark::State& state) {
  application();
  bench::ReportShop::once();
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<OpenList>();
    auto screen = drawnList(*open);
    state.ResumeTiming();
    pressDueOnly(*screen);
    state.PauseTiming();
    screen.reset();
    open.reset();
    state.ResumeTiming();
  }
}

void DueOnlyWarm(benchmark::State& state) {
  application();
  OpenList open;
  auto screen = drawnList(open);
  pressDueOnly(*screen);
  pressDueOnly(*screen);  // off again
  for (auto _ : state) {
    pressDueOnly(*screen);
    state.PauseTiming();
    pressDueOnly(*screen);
    state.ResumeTiming();
  }
}

// The select of the list by hand on a fresh connection (cold) or a kept one (warm).
void rawList(benchmark::State& state, std::int64_t limit, bool dueOnly, bool cold) {
  const std::string sql = std::string(data::repositories::billSummarySelect()) +
                          " WHERE i.type = 'sale' AND i.status <> 'deleted'" +
                          std::string(dueOnly ? data::repositories::billDueCondition() : "") +
                          " ORDER BY i.finalized_at DESC, i.number DESC LIMIT ?";
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  const auto open = [&] {
    sqlite3_open_v2(bench::ReportShop::once().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
    }
  };
  const auto close = [&] {
    sqlite3_finalize(statement);
    sqlite3_close(db);
    statement = nullptr;
    db = nullptr;
  };
  if (!cold) open();
  std::size_t rows = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      open();
      state.ResumeTiming();
    }
    sqlite3_bind_int64(statement, 1, limit);
    rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
    }
    sqlite3_reset(statement);
    if (cold) {
      state.PauseTiming();
      close();
      state.ResumeTiming();
    }
  }
  if (!cold) close();
  state.counters["rows"] = static_cast<double>(rows);
}

void FirstPageRawCold(benchmark::State& state) { rawList(state, 200, false, true); }
void FirstPageRawWarm(benchmark::State& state) { rawList(state, 200, false, false); }
void DueOnlyRawCold(benchmark::State& state) { rawList(state, 100000, true, true); }
void DueOnlyRawWarm(benchmark::State& state) { rawList(state, 100000, true, false); }

}  // namespace

BENCHMARK(FirstPageCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstPageWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstPageRawCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstPageRawWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(DueOnlyCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DueOnlyWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DueOnlyRawCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DueOnlyRawWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
