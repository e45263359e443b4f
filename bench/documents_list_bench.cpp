// The documents list on a business of about 10^5 sale bills in a file, timed
// where the user waits: from asking for the list of bills to its first page
// drawn, and from pressing "Due only" to the due bills drawn (which reads the
// filtered source of up to 100 000 documents and sums it). Cold runs open the
// file afresh through a new provider graph before the clock starts, as the
// first look at the list after opening the business; warm runs repeat it
// with the same graph (SQLite's pages and statements kept, the list's own
// views made again, as each visit to the screen does). Beside each, the same
// selects through the raw SQLite API (prepare, step every row, read every
// column; for due only the keys of every due bill and the first page of
// them): the floor that the query layer, the list model and the drawing add
// to. Goals: first page under 100 ms, due only under 500 ms.
//
// Scrolling: the due-only list of about 10^5 rows in its real list view,
// moved down one screen at a time with each frame drawn; cold frames show
// rows never read before (their page of documents is read then), warm ones
// rows already read. The model's data() is timed on its own the same way.
// Searching: the list read again for a typed text once the typing pauses,
// and the quick search of documents, each cold on a fresh graph and warm.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/router/router.h"
#include "data/repositories/query_support.h"
#include "features/documents/documents_screen.h"
#include "l10n/app_localizations.h"
#include "platform/preferences.h"
#include "report_shop.h"
#include "../tests/features/held_timers.h"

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

// The list view of a drawn list, its rows laid out.
QListView& listOf(features::documents::DocumentsScreen& screen) { return *screen.findChild<QListView*>("docs-list"); }

// One screen further down, drawn; from the top again at the end.
void pageDown(QListView& list) {
  QScrollBar& bar = *list.verticalScrollBar();
  bar.setValue(bar.value() + list.viewport()->height() >= bar.maximum() ? 0 : bar.value() + list.viewport()->height());
  benchmark::DoNotOptimize(list.viewport()->grab());
}

// Cold: every frame shows rows not read before, on a list shown afresh.
void ScrollCold(benchmark::State& state) {
  application();
  OpenList open;
  auto screen = drawnList(open);
  pressDueOnly(*screen);
  QListView& list = listOf(*screen);
  for (auto _ : state) pageDown(list);
  state.counters["rows"] = list.model()->rowCount();
}

// Warm: the same frames again once their rows were read (twenty screens,
// from the top again after the last; the jump back is not timed).
void ScrollWarm(benchmark::State& state) {
  application();
  OpenList open;
  auto screen = drawnList(open);
  pressDueOnly(*screen);
  QListView& list = listOf(*screen);
  constexpr int frames = 20;
  for (int frame = 0; frame < frames; ++frame) pageDown(list);
  int frame = frames;
  for (auto _ : state) {
    if (frame == frames) {
      state.PauseTiming();
      list.verticalScrollBar()->setValue(0);
      frame = 0;
      state.ResumeTiming();
    }
    pageDown(list);
    ++frame;
  }
}

// What one screen of rows costs the model: the texts of ten rows, never read
// before (cold) or read already (warm).
void rowTexts(benchmark::State& state, bool cold) {
  application();
  OpenList open;
  auto screen = drawnList(open);
  pressDueOnly(*screen);
  QAbstractItemModel& model = *listOf(*screen).model();
  int first = 0;
  for (auto _ : state) {
    if (cold) first = (first + 4096) % (model.rowCount() - 10);
    for (int row = first; row < first + 10; ++row) benchmark::DoNotOptimize(model.index(row, 0).data());
  }
}
void RowTextsCold(benchmark::State& state) { rowTexts(state, true); }
void RowTextsWarm(benchmark::State& state) { rowTexts(state, false); }

// The list read again for a search once the typing has paused (the pause is
// not timed: the test of the screen shows that no key waits for the list).
void searchList(benchmark::State& state, bool cold) {
  application();
  // The pause in typing waits until fired, so that it is not timed.
  features::testing::HeldTimers pauses;
  std::unique_ptr<OpenList> open;
  std::unique_ptr<features::documents::DocumentsScreen> screen;
  const auto fresh = [&] {
    screen.reset();
    open = std::make_unique<OpenList>();
    open->context.timers = pauses.factory();
    screen = drawnList(*open);
  };
  fresh();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) fresh();
    QLineEdit& typed = *screen->findChild<QLineEdit*>("docs-search");
    typed.setText(QString::number(1000 + round++ % 500));  // a total in rupees, and a number's digits
    state.ResumeTiming();
    pauses.fire();
    benchmark::DoNotOptimize(screen->grab());
  }
}
void SearchCold(benchmark::State& state) { searchList(state, true); }
void SearchWarm(benchmark::State& state) { searchList(state, false); }

// The quick search of documents for a name.
void FindBillsCold(benchmark::State& state) {
  application();
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<OpenList>();
    state.ResumeTiming();
    benchmark::DoNotOptimize(open->graph.views().findBills("Ravi"));
    state.PauseTiming();
    open.reset();
    state.ResumeTiming();
  }
}
void FindBillsWarm(benchmark::State& state) {
  application();
  OpenList open;
  open.graph.views().findBills("Ravi");
  for (auto _ : state) benchmark::DoNotOptimize(open.graph.views().findBills("Ravi"));
}

// The list's selects by hand, through the raw SQLite API, on a fresh
// connection (cold) or a kept one (warm): `work` is given the prepared
// statements and returns the rows it read.
template <typename Work>
void rawRuns(benchmark::State& state, const std::vector<std::string>& sqls, bool cold, Work work) {
  sqlite3* db = nullptr;
  std::vector<sqlite3_stmt*> statements;
  const auto open = [&] {
    sqlite3_open_v2(bench::ReportShop::once().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (const std::string& sql : sqls) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) state.SkipWithError(sqlite3_errmsg(db));
      statements.push_back(statement);
    }
  };
  const auto close = [&] {
    for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
    statements.clear();
    sqlite3_close(db);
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
    rows = work(statements);
    if (cold) {
      state.PauseTiming();
      close();
      state.ResumeTiming();
    }
  }
  if (!cold) close();
  state.counters["rows"] = static_cast<double>(rows);
}

// Steps through every row, reading every column as text; the rows read.
std::size_t readAll(sqlite3_stmt* statement) {
  std::size_t rows = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    ++rows;
    for (int c = 0; c < sqlite3_column_count(statement); ++c) benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
  }
  sqlite3_reset(statement);
  return rows;
}

// The newest 200 summaries, as the plain list reads them.
void firstPageRaw(benchmark::State& state, bool cold) {
  const std::string sql = std::string(data::repositories::billSummarySelect()) +
                          " WHERE i.type = 'sale' AND i.status <> 'deleted' ORDER BY i.finalized_at DESC, i.number DESC LIMIT 200";
  rawRuns(state, {sql}, cold, [](const std::vector<sqlite3_stmt*>& statements) { return readAll(statements[0]); });
}

// Due only as the list reads it: the keys of every sale with something due
// (row id, total, due, cancelled), then the summaries of the first page.
void dueOnlyRaw(benchmark::State& state, bool cold) {
  const std::string keys = "SELECT i.rowid, i.total_paise, " + std::string(data::repositories::billDueColumn()) +
                           ", i.status = 'cancelled' FROM invoices i JOIN invoice_series s ON s.id = i.series_id "
                           "LEFT JOIN parties pt ON pt.id = i.party_id WHERE i.type = 'sale' AND i.status <> 'deleted' "
                           "AND i.status = 'final' AND i.type IN ('sale', 'purchase') "
                           "ORDER BY i.finalized_at DESC, i.number DESC";
  const std::string page = "SELECT i.rowid AS row_id, " + std::string(data::repositories::billSummarySelect().substr(7)) +
                           " WHERE i.rowid IN (SELECT value FROM json_each(?))";
  rawRuns(state, {keys, page}, cold, [](const std::vector<sqlite3_stmt*>& statements) {
    struct Key {
      std::int64_t rowId, total, due;
      bool cancelled;
    };
    std::vector<Key> kept;
    while (sqlite3_step(statements[0]) == SQLITE_ROW && kept.size() < 100000) {
      const Key key{sqlite3_column_int64(statements[0], 0), sqlite3_column_int64(statements[0], 1),
                    sqlite3_column_int64(statements[0], 2), sqlite3_column_int64(statements[0], 3) != 0};
      if (!key.cancelled && key.due > 0) kept.push_back(key);
    }
    sqlite3_reset(statements[0]);
    std::string first = "[";
    for (std::size_t at = 0; at < std::min<std::size_t>(kept.size(), 64); ++at) {
      first += (at > 0 ? "," : "") + std::to_string(kept[at].rowId);
    }
    first += "]";
    sqlite3_bind_text(statements[1], 1, first.c_str(), -1, SQLITE_TRANSIENT);
    readAll(statements[1]);
    return kept.size();
  });
}

void FirstPageRawCold(benchmark::State& state) { firstPageRaw(state, true); }
void FirstPageRawWarm(benchmark::State& state) { firstPageRaw(state, false); }
void DueOnlyRawCold(benchmark::State& state) { dueOnlyRaw(state, true); }
void DueOnlyRawWarm(benchmark::State& state) { dueOnlyRaw(state, false); }

}  // namespace

BENCHMARK(FirstPageCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstPageWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstPageRawCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstPageRawWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(DueOnlyCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DueOnlyWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DueOnlyRawCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DueOnlyRawWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ScrollCold)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(ScrollWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(RowTextsCold)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(RowTextsWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SearchWarm)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(FindBillsCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FindBillsWarm)->Unit(benchmark::kMillisecond);
