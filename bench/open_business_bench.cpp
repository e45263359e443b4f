// Opening a business of about 10^5 sale bills (the generated report business,
// a year of 275 bills a day, written to a file) until every view the home
// screen watches holds a value: the database opened and checked, the
// bootstrap done, the business row, today's dashboard, the stock value, the
// recent bills, the sellable items (the running-low count), the user's staff record, the expiring
// batches, the sync counts and the four charts of the month (sales and
// purchases by day, sales by category, how paid, best products). Each
// iteration opens the file afresh through a new provider graph, as choosing
// the business on the start page does, in this process (warm: its heap,
// code and the file's pages already used). Goal: under 0.5 s from a fresh
// process with nothing kept.
// The stock value is kept in the file once worked out: "first_open_ms" is
// one opening with nothing kept (as after a change made while the home
// screen was not showing), the iterations open with the kept figure.
// "fresh_*_ms": the same opening in a new process of this program, started
// for each of five runs (the median; "fresh_process_*_ms" from starting it to
// its end), with nothing kept and with the figure kept.
// TAMVIO_HOME_BENCH_DAYS: fewer days, for a quick look.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "platform/preferences.h"
#include "report_shop.h"

namespace {

using namespace tamvio;

using bench::OpenSession;

double millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One opening of the file until every home view holds a value; `timed` is
// given each step's name and its read.
template <class Timed>
bool openHome(const std::string& path, Timed&& timed) {
  OpenSession session(OpenSession::owner({"billing", "settings", "owner"}));
  platform::InMemoryPreferences preferences;
  const core::Clock clock = core::fixedClock(core::fromMillis(1805000000000));  // 2027-03-14
  app::ProviderGraph graph(app::ProviderGraph::Services{
      session, preferences, clock,
      [&](const std::string&) { return std::make_shared<data::local::AppDatabase>(path); }});
  auto& views = graph.views();
  bool ready = timed("bootstrap", [&] { return graph.bootstrap().hasValue(); });
  ready &= timed("business", [&] { return views.business()->value().hasValue(); });
  ready &= timed("dashboard", [&] { return views.dashboard()->value().hasValue(); });
  ready &= timed("stockValue", [&] { return views.stockValue()->value().hasValue(); });
  ready &= timed("recentBills", [&] { return views.documents("sale")->value().hasValue(); });
  ready &= timed("items", [&] { return views.sellableItems()->value().hasValue(); });
  ready &= timed("myStaff", [&] { return views.myStaff()->value().hasValue(); });
  ready &= timed("expiring", [&] { return views.expiringBatches("2027-04-13")->value().hasValue(); });
  ready &= timed("sync", [&] { return views.rejections()->value().hasValue() && views.pending()->value().hasValue(); });
  // The dashboard's charts over its first period, the month of the day, as it subscribes to them.
  ready &= timed("charts", [&] {
    const data::repositories::Queries& queries = graph.queries();
    const std::string from = "2027-03-01", to = "2027-03-31";
    bool all = true;
    const auto first = [&](const auto& live) {
      bool has = false;
      const auto subscription = live.subscribe([&](const auto&) { has = true; });
      all = all && has;
    };
    first(queries.dailyTrade(from, to, std::nullopt));
    first(queries.salesBy(from, to, std::nullopt));
    first(queries.howPaid(from, to, std::nullopt));
    first(queries.salesBy(from, to, std::nullopt, true));
    return all;
  });
  return ready;
}

// Run as a fresh process by openInFreshProcess: one opening, its time on the standard output.
[[maybe_unused]] const bool openedAsChild = [] {
  const char* path = std::getenv("TAMVIO_OPEN_BUSINESS_ONCE");
  if (!path) return false;
  const auto start = std::chrono::steady_clock::now();
  const bool ready = openHome(path, [](const char*, auto&& read) { return read(); });
  std::printf("%s %.3f\n", ready ? "ready" : "missing", millisSince(start));
  std::fflush(stdout);
  std::_Exit(ready ? 0 : 1);
}();

// One opening in a new process of this program: (its opening, the whole process) in milliseconds.
std::pair<double, double> openInNewProcess(const std::string& path) {
  int out[2];
  if (pipe(out) != 0) return {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> environment{"TAMVIO_OPEN_BUSINESS_ONCE=" + path};
  for (char** each = environ; *each; ++each) environment.emplace_back(*each);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char program[] = "/proc/self/exe";
  char* argv[] = {program, nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  close(out[0]);
  int status = 0;
  if (spawned == 0) waitpid(child, &status, 0);
  const double whole = millisSince(start);
  double opening = -1;
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(text.c_str(), "ready %lf", &opening) != 1) {
    return {-1, -1};
  }
  return {opening, whole};
}

void forgetKeptFigures(const std::string& path) {
  data::local::AppDatabase database(path);
  data::sql::Statement forget(database.connection(), "DELETE FROM local_state WHERE key LIKE 'stock_value:%'");
  forget.run();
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
  // Fresh processes first, each with nothing kept, then with the figure kept.
  for (const bool kept : {false, true}) {
    std::vector<double> openings, wholes;
    for (int run = 0; run < 5; ++run) {
      if (!kept) forgetKeptFigures(files.path);
      const auto [opening, whole] = openInNewProcess(files.path);
      if (opening < 0) state.SkipWithError("the fresh process did not open the business");
      openings.push_back(opening);
      wholes.push_back(whole);
    }
    std::sort(openings.begin(), openings.end());
    std::sort(wholes.begin(), wholes.end());
    const std::string which = kept ? "kept" : "nothing_kept";
    state.counters["fresh_" + which + "_ms"] = openings[2];
    state.counters["fresh_process_" + which + "_ms"] = wholes[2];
  }
  forgetKeptFigures(files.path);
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
