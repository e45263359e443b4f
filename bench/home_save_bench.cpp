// Saving a bill while the home screen shows, on a business of about 10^5
// sale bills in a file (the generated report business): the real home
// screen, drawn offscreen, watches every figure it shows (tiles, stock value,
// recent bills, the four charts), and the views run their recomputes on the
// event loop as the application does. Each iteration saves one three-line
// cash sale through the repository ("save_ms": until createBill returns, the
// moment the bill page can show its reply) and then lets the event loop run
// until every recompute the save left is done and the screen redrawn
// ("busy_after_ms": what the window's thread spends beyond the save itself).
// The first save after opening is reported apart ("first_*"): it is the one
// that finds the figures worked out for the opening. "paused_first_busy_after_ms":
// the same on an opening that found the stock value kept in the file, with
// the first save a second after the screen is shown, as a person makes a
// first bill (each item's lots are worked out beside the screen meanwhile). Goal: busy_after_ms
// under 50. TAMVIO_HOME_BENCH_DAYS: fewer days, for a quick look.
// "homeFromFreshProcess": the program started afresh for each of three runs
// per kind: a new process of this bench makes its application, opens the
// file, makes the home screen and shows it: "shown_ms" from its start to the
// home screen drawn once (what the person waits for; the window's thread
// answers nothing meanwhile), "figures_ms" until every figure it shows holds
// a value, "process_ms" from the start of the process to its end. Warm: the
// file's pages in the system's cache; cold: dropped from it before each run.
// Nothing kept: the stock value forgotten in the file before each run.
// Goal: shown_ms under 500 with nothing kept.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fresh_process.h"
#include "open_screens.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/router/router.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/home_reads.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/stored_stock_value.h"
#include "features/shell/home/home_context.h"
#include "features/shell/home/home_screen.h"
#include "l10n/app_localizations.h"
#include "platform/preferences.h"
#include "report_shop.h"

namespace {

using namespace tamvio;

QApplication& application() {
  static int argc = 1;
  static char name[] = "home_save_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* made = new QApplication(argc, argv);
  return *made;
}

double millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The open business with its home screen shown, as after choosing it.
struct ShownHome {
  std::string path = bench::ReportShop::once().path;
  bench::OpenSession session{bench::OpenSession::owner({"billing", "settings", "owner", "reports", "purchases"})};
  platform::InMemoryPreferences preferences;
  core::Clock clock = core::fixedClock(core::fromMillis(1805000000000));  // 2027-03-14
  std::unique_ptr<l10n::AppLocalizations> texts = l10n::localizationsFor("en");
  bench::DeferredRecomputes recomputes;
  app::ProviderGraph graph{[this] {
    app::ProviderGraph::Services services{
        session, preferences, clock,
        [this](const std::string&) { return std::make_shared<data::local::AppDatabase>(path); }};
    services.later = recomputes.later();
    return services;
  }()};
  app::Router router{app::Router::Sources{
      [] {
        return app::SessionState{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true,
                                 .businessOpen = true};
      },
      [this] { return app::RouteContext{"2027-03-14", graph.rights()}; }}};
  features::home::HomeContext context{.graph = graph,
                                      .preferences = preferences,
                                      .texts = [this]() -> const l10n::AppLocalizations& { return *texts; },
                                      .router = [this]() -> app::Router& { return router; },
                                      .clock = clock,
                                      .motion = {nullptr, true}};
  std::unique_ptr<features::home::HomeScreen> screen;
  std::vector<data::repositories::BillLine> lines;

  ShownHome() : ShownHome(bench::ReportShop::once().path) {}
  // `shown`, when given, is told once the screen has been drawn the first time.
  explicit ShownHome(std::string file, const std::function<void()>& shown = {}) : path(std::move(file)) {
    graph.bootstrap();
    screen = std::make_unique<features::home::HomeScreen>(context);
    screen->resize(1400, 900);
    screen->show();
    if (shown) {
      QCoreApplication::sendPostedEvents();
      benchmark::DoNotOptimize(screen->grab());  // drawn once, as the window's first paint
      shown();
    }
    settle();
    data::sql::Statement items(graph.database()->connection(),
                               "SELECT id, name, unit, sale_price_paise FROM items WHERE track_stock = 1 AND "
                               "deleted_at IS NULL AND option_1 IS NULL ORDER BY name LIMIT 3");
    while (items.step()) {
      data::repositories::BillLine line;
      line.itemId = items.text(0);
      line.name = items.text(1);
      line.unit = items.text(2);
      line.qtyMilli = 1000;
      line.unitPricePaise = items.isNull(3) ? 10000 : items.integer(3);
      lines.push_back(std::move(line));
    }
  }

  // Runs the event loop until the recomputes are done and the screen is drawn.
  void settle() const { recomputes.settle(); }

  // The event loop left to run, idle, as while a person looks at the screen.
  void idle(std::chrono::milliseconds length) const {
    QEventLoop loop;
    QTimer::singleShot(length, &loop, &QEventLoop::quit);
    loop.exec();
    settle();
  }

  // One save and what the window does after it: (save, busy after) in milliseconds.
  std::pair<double, double> saveOne() {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(graph.repository()->documents().createBill(lines, data::repositories::BillRequest{}));
    const double save = millisSince(start);
    const auto after = std::chrono::steady_clock::now();
    settle();
    return {save, millisSince(after)};
  }
};

void saveWithHomeShowing(benchmark::State& state) {
  application();
  bench::ReportShop::once();
  ShownHome home;
  if (!home.screen->showsDesktop()) state.SkipWithError("the home screen is not in its desktop layout");
  const auto [firstSave, firstAfter] = home.saveOne();
  std::vector<double> saves, afters;
  for (auto _ : state) {
    const auto [save, after] = home.saveOne();
    saves.push_back(save);
    afters.push_back(after);
  }
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
  };
  state.counters["first_save_ms"] = firstSave;
  state.counters["first_busy_after_ms"] = firstAfter;
  state.counters["save_ms"] = median(saves);
  state.counters["busy_after_ms"] = median(afters);
  state.counters["busy_after_max_ms"] = afters.empty() ? 0.0 : *std::max_element(afters.begin(), afters.end());
  state.counters["bills"] = static_cast<double>(bench::ReportShop::once().bills);

  // Where the time after a save goes: each of home's views recomputed once
  // after a save, as its subscription runs it then (held paused, so that
  // only the timed run does the work); and one redraw of the screen.
  auto& queries = home.graph.queries();
  const std::string today = "2027-03-14", from = "2027-03-01", to = "2027-03-31";
  const auto part = [&](const char* name, auto&& read) {
    home.saveOne();
    const auto start = std::chrono::steady_clock::now();
    read();
    state.counters[std::string("part_") + name + "_ms"] = millisSince(start);
  };
  const auto view = [&](const char* name, const auto& live) {
    data::repositories::Subscription held =
        live.subscribe([](const auto& value) { benchmark::DoNotOptimize(value); }, {},
                       data::repositories::Pacing{.later = {}, .watched = [] { return false; }, .owner = {}, .owned = false});
    part(name, [&] { held.catchUp(); });
  };
  view("dashboard", queries.home().dashboard(today));
  view("recent_bills", queries.documents().bills({.type = "sale"}));
  view("items", queries.items().sellableItems());
  view("trade", queries.home().dailyTrade(from, to, std::nullopt));
  view("categories", queries.home().salesBy(from, to, std::nullopt));
  view("how_paid", queries.home().howPaid(from, to, std::nullopt));
  view("products", queries.home().salesBy(from, to, std::nullopt, true));
  part("redraw", [&] { benchmark::DoNotOptimize(home.screen->grab()); });
  // The kept stock value after a save: only the saved bill's items worked out again.
  data::repositories::StockValueBook book(*home.graph.database(), std::nullopt);
  book.valueOn(today);
  part("stock_value", [&] { benchmark::DoNotOptimize(book.valueOn(today)); });
  state.counters["stock_value_items_run"] = book.lastItemsRun();

  // Opened again with the home firm's figure kept in the file (worked out
  // after the last save, by a book of its own).
  data::repositories::StockValueBook(*home.graph.database(), home.graph.homeFirm()).valueOn(today);
  ShownHome again;
  again.idle(std::chrono::milliseconds(1000));
  state.counters["paused_first_busy_after_ms"] = again.saveOne().second;
}
BENCHMARK(saveWithHomeShowing)->Iterations(20)->Unit(benchmark::kMillisecond);

// ---- The home screen from a fresh process

// Run as a fresh process by homeInNewProcess: "ready <shown> <figures>" in
// milliseconds from the start of the process, on the standard output.
[[maybe_unused]] const bool homeAsChild = [] {
  const char* path = std::getenv("TAMVIO_HOME_SHOWN_ONCE");
  if (!path) return false;
  const auto start = std::chrono::steady_clock::now();
  application();
  double shown = -1;
  bool ready = false;
  {
    ShownHome home(path, [&] { shown = millisSince(start); });
    auto& views = home.graph.views();
    ready = home.screen->showsDesktop() && views.dashboard()->value().hasValue() &&
            views.sellableItems()->value().hasValue() && views.stockValue()->value().hasValue();
    std::printf("%s %.3f %.3f\n", ready ? "ready" : "missing", shown, millisSince(start));
    std::fflush(stdout);
  }
  std::_Exit(ready ? 0 : 1);
}();

struct HomeRun {
  double shown = -1, figures = -1, process = -1;
};

HomeRun homeInNewProcess(const std::string& path) {
  const bench::ChildRun child = bench::runSelf({"TAMVIO_HOME_SHOWN_ONCE=" + path});
  HomeRun run;
  if (!child.ok || std::sscanf(child.output.c_str(), "ready %lf %lf", &run.shown, &run.figures) != 2) return {};
  run.process = child.wholeMs;
  return run;
}

void homeFromFreshProcess(benchmark::State& state) {
  const std::string path = bench::ReportShop::once().path;
  struct Kind {
    const char* name;
    bool cold;
    bool kept;
  };
  const std::vector<Kind> kinds{{"warm_nothing_kept", false, false},
                                {"cold_nothing_kept", true, false},
                                {"warm_kept", false, true},
                                {"cold_kept", true, true}};
  for (auto _ : state) {
    for (const Kind& kind : kinds) {
      if (kind.kept) homeInNewProcess(path);  // works the figure out and keeps it
      std::vector<HomeRun> runs;
      for (int run = 0; run < 3; ++run) {
        if (!kind.kept) bench::forgetKeptStockValue(path);
        if (kind.cold) bench::dropFromSystemCache(path);
        runs.push_back(homeInNewProcess(path));
        if (runs.back().shown < 0) {
          state.SkipWithError("the fresh process did not show the home screen with its figures");
          return;
        }
      }
      const auto range = [&](const char* what, double HomeRun::*field) {
        double low = 1e18, high = 0;
        for (const HomeRun& run : runs) {
          low = std::min(low, run.*field);
          high = std::max(high, run.*field);
        }
        state.counters[std::string(kind.name) + "_" + what + "_ms_min"] = low;
        state.counters[std::string(kind.name) + "_" + what + "_ms_max"] = high;
      };
      range("shown", &HomeRun::shown);
      range("figures", &HomeRun::figures);
      range("process", &HomeRun::process);
    }
  }
  state.counters["bills"] = static_cast<double>(bench::ReportShop::once().bills);
}
BENCHMARK(homeFromFreshProcess)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
