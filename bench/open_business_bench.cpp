// Opening a business of about 10^5 sale bills (the generated report business,
// a year of 275 bills a day, written to a file) until every view the home
// screen watches holds a value, in the screen's order: the database opened
// and checked, the bootstrap done, the business row, today's dashboard, the
// sellable items (the running-low count), the four charts of the month of
// the home firm (sales and purchases by day, sales by category, how paid,
// best products), the stock value (begun on another thread at the end of
// the bootstrap), the recent bills, the user's staff record, the expiring
// batches and the sync counts. Each
// iteration opens the file afresh through a new provider graph, as choosing
// the business on the start page does, in this process (warm: its heap,
// code and the file's pages already used). Goal: under 0.5 s from a fresh
// process with nothing kept.
// The stock value is kept in the file once worked out: "first_open_ms" is
// one opening with nothing kept (as after a change made while the home
// screen was not showing), the iterations open with the kept figure.
// "fresh_*_ms": the same opening in a new process of this program, started
// for each of five runs (the median; "fresh_process_*_ms" from starting it to
// its end; the printed table gives the range and each step's median), with
// nothing kept and with the figure kept: warm (the file's pages in the
// system's cache, as when the program is started again) and cold (the file's
// pages dropped from that cache before each run, as after a restart), and,
// warm with nothing kept, with other connection settings run after the
// program's own (SQLite's default page cache, a larger one, a smaller
// mapping of the file, none).
// TAMVIO_HOME_BENCH_DAYS: fewer days, for a quick look.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "bench_timing.h"
#include "fresh_process.h"
#include "data/repositories/home_reads.h"
#include "data/repositories/queries.h"
#include "platform/preferences.h"
#include "report_shop.h"

namespace {

using namespace tamvio;

using bench::OpenSession;

using bench::millisSince;

// One opening of the file until every home view holds a value; `timed` is
// given each step's name and its read.
template <class Timed>
bool openHome(const std::string& path, Timed&& timed) {
  OpenSession session(OpenSession::owner({"billing", "settings", "owner"}));
  platform::InMemoryPreferences preferences;
  const core::Clock clock = core::fixedClock(core::fromMillis(1805000000000));  // 2027-03-14
  // Connection settings to try beside the program's own, run after its own.
  const char* settings = std::getenv("TAMVIO_OPEN_BUSINESS_SETTINGS");
  app::ProviderGraph graph(app::ProviderGraph::Services{
      session, preferences, clock, [&](const std::string&) {
        auto database = std::make_shared<data::local::AppDatabase>(path);
        if (settings && *settings) database->connection().exec(settings);
        return database;
      }});
  auto& views = graph.views();
  bool ready = timed("bootstrap", [&] { return graph.bootstrap().hasValue(); });
  ready &= timed("business", [&] { return views.business()->value().hasValue(); });
  // In the home screen's order: its tiles' figures, the dashboard's charts
  // over its first period (the month of the day) as it subscribes to them,
  // then the stock value (begun on another thread as the business opened).
  ready &= timed("dashboard", [&] { return views.dashboard()->value().hasValue(); });
  ready &= timed("items", [&] { return views.sellableItems()->value().hasValue(); });
  const data::repositories::Queries& queries = graph.queries();
  const std::string from = "2027-03-01", to = "2027-03-31";
  const std::optional<std::string> scope = graph.homeFirm();  // the dashboard's, as the screen gives it
  const auto first = [](const auto& live) {
    bool has = false;
    const auto subscription = live.subscribe([&](const auto&) { has = true; });
    return has;
  };
  ready &= timed("chartTrade", [&] { return first(queries.home().dailyTrade(from, to, scope)); });
  ready &= timed("chartCategories", [&] { return first(queries.home().salesBy(from, to, scope)); });
  ready &= timed("chartHowPaid", [&] { return first(queries.home().howPaid(from, to, scope)); });
  ready &= timed("chartProducts", [&] { return first(queries.home().salesBy(from, to, scope, true)); });
  ready &= timed("stockValue", [&] { return views.stockValue()->value().hasValue(); });
  ready &= timed("recentBills", [&] { return views.documents("sale")->value().hasValue(); });
  ready &= timed("myStaff", [&] { return views.myStaff()->value().hasValue(); });
  ready &= timed("expiring", [&] { return views.expiringBatches("2027-04-13")->value().hasValue(); });
  ready &= timed("sync", [&] { return views.rejections()->value().hasValue() && views.pending()->value().hasValue(); });
  return ready;
}

// Run as a fresh process by openInFreshProcess: one opening, its time on the standard output.
[[maybe_unused]] const bool openedAsChild = [] {
  const char* path = std::getenv("TAMVIO_OPEN_BUSINESS_ONCE");
  if (!path) return false;
  const auto start = std::chrono::steady_clock::now();
  std::string steps;
  const bool ready = openHome(path, [&](const char* step, auto&& read) {
    const auto stepStart = std::chrono::steady_clock::now();
    const bool has = read();
    steps += " " + std::string(step) + "=" + std::to_string(millisSince(stepStart));
    return has;
  });
  std::printf("%s %.3f%s\n", ready ? "ready" : "missing", millisSince(start), steps.c_str());
  std::fflush(stdout);
  std::_Exit(ready ? 0 : 1);
}();

// One opening in a new process of this program: its opening and the whole
// process in milliseconds, and each step's share; an opening below 0: failed.
struct FreshRun {
  double opening = -1;
  double whole = -1;
  std::map<std::string, double> steps;
};

// `settings`: connection settings run after the program's own (none: its own).
FreshRun openInNewProcess(const std::string& path, const std::string& settings = {}) {
  const bench::ChildRun child =
      bench::runSelf({"TAMVIO_OPEN_BUSINESS_ONCE=" + path, "TAMVIO_OPEN_BUSINESS_SETTINGS=" + settings});
  FreshRun run;
  run.whole = child.wholeMs;
  const std::string& text = child.output;
  if (!child.ok || std::sscanf(text.c_str(), "ready %lf", &run.opening) != 1) return {};
  // "ready <ms> step=<ms> ...": the steps after the total.
  std::istringstream words(text);
  std::string word;
  words >> word >> word;
  while (words >> word) {
    const std::size_t equals = word.find('=');
    if (equals != std::string::npos) run.steps[word.substr(0, equals)] = std::atof(word.c_str() + equals + 1);
  }
  return run;
}

// Five fresh processes of one kind: the median, least and most of their
// openings, the median whole process, and each step's median.
struct FreshRuns {
  double median = -1, least = -1, most = -1, wholeMedian = -1;
  std::map<std::string, double> steps;
};

template <class BeforeEach>
FreshRuns freshRuns(benchmark::State& state, const std::string& path, const std::string& settings,
                    BeforeEach&& beforeEach) {
  std::vector<FreshRun> runs;
  for (int run = 0; run < 5; ++run) {
    beforeEach();
    runs.push_back(openInNewProcess(path, settings));
    if (runs.back().opening < 0) {
      state.SkipWithError("the fresh process did not open the business");
      return {};
    }
  }
  FreshRuns result;
  std::vector<double> openings, wholes;
  std::map<std::string, std::vector<double>> steps;
  for (const FreshRun& run : runs) {
    openings.push_back(run.opening);
    wholes.push_back(run.whole);
    for (const auto& [step, ms] : run.steps) steps[step].push_back(ms);
  }
  result.median = bench::median(openings);
  result.least = *std::min_element(openings.begin(), openings.end());
  result.most = *std::max_element(openings.begin(), openings.end());
  result.wholeMedian = bench::median(wholes);
  for (const auto& [step, times] : steps) result.steps[step] = bench::median(times);
  return result;
}

void printRuns(const char* label, const FreshRuns& runs) {
  std::printf("%-44s %7.0f ms (%.0f-%.0f), process %.0f ms;", label, runs.median, runs.least, runs.most, runs.wholeMedian);
  for (const auto& [step, ms] : runs.steps) {
    if (ms >= 1) std::printf(" %s %.0f", step.c_str(), ms);
  }
  std::printf("\n");
}

void openBusinessHome(benchmark::State& state) {
  bench::ReportShop& files = bench::ReportShop::once();
  // The share of each step, in milliseconds per opening.
  std::map<std::string, double> spent;
  const auto timed = [&](const char* step, auto&& read) {
    const auto start = std::chrono::steady_clock::now();
    const bool has = read();
    spent[step] += millisSince(start);
    return has;
  };
  const auto open = [&] { return openHome(files.path, timed); };
  // Fresh processes first: warm (the file's pages in the system's cache, as
  // when the program is started again) with nothing kept and with the
  // figure kept, then cold (the pages dropped from that cache before each),
  // then with other connection settings, warm, nothing kept.
  const auto nothing = [] {};
  const auto forget = [&] { bench::forgetKeptStockValue(files.path); };
  const auto forgetAndDrop = [&] {
    bench::forgetKeptStockValue(files.path);
    bench::dropFromSystemCache(files.path);
  };
  const auto drop = [&] { bench::dropFromSystemCache(files.path); };
  struct Kind {
    const char* name;
    bool kept;  // the figure worked out and kept by an opening before the runs
    std::string settings;
    std::function<void()> before;
  };
  const std::vector<Kind> kinds{
      {"nothing_kept", false, "", forget},
      {"kept", true, "", nothing},
      {"cold_nothing_kept", false, "", forgetAndDrop},
      {"cold_kept", true, "", drop},
      {"nothing_kept_cache_2MB", false, "PRAGMA cache_size = -2000;", forget},
      {"nothing_kept_cache_256MB", false, "PRAGMA cache_size = -262144;", forget},
      {"nothing_kept_mmap_256MB", false, "PRAGMA mmap_size = 268435456;", forget},
      {"nothing_kept_unmapped", false, "PRAGMA mmap_size = 0;", forget},
  };
  // Run once: the library calls this function more than once to size its iterations.
  static std::vector<FreshRuns> fresh;
  if (fresh.empty()) {
    std::printf("Fresh processes, 5 runs each: median (least-most) of the opening; step medians in ms\n");
    for (const Kind& kind : kinds) {
      if (kind.kept) openInNewProcess(files.path);
      fresh.push_back(freshRuns(state, files.path, kind.settings, kind.before));
      printRuns(kind.name, fresh.back());
    }
  }
  for (std::size_t at = 0; at < kinds.size(); ++at) {
    const Kind& kind = kinds[at];
    state.counters[std::string("fresh_") + kind.name + "_ms"] = fresh[at].median;
    if (kind.settings.empty()) state.counters[std::string("fresh_process_") + kind.name + "_ms"] = fresh[at].wholeMedian;
  }
  bench::forgetKeptStockValue(files.path);
  const auto start = std::chrono::steady_clock::now();
  if (!open()) state.SkipWithError("a home provider holds no value");
  const double first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  spent.clear();
  for (auto _ : state) {
    const bool ready = open();
    if (!ready) state.SkipWithError("a home provider holds no value");
    benchmark::DoNotOptimize(ready);
  }
  state.counters["first_open_ms"] = first;
  for (const auto& [step, ms] : spent) state.counters[step + "_ms"] = ms / static_cast<double>(state.iterations());
  state.counters["bills"] = static_cast<double>(files.bills);
}
BENCHMARK(openBusinessHome)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
