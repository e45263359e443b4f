// Opening a business of about 10^5 sale bills (the generated report business,
// a year of 275 bills a day, written to a file) until the home screen's
// providers all hold a value: the database opened and checked, the bootstrap
// done, the business row, today's dashboard, the stock value, the recent
// bills, the item list, the user's staff record, the expiring batches and the
// sync counts. Each iteration opens the file afresh through a new provider
// graph, as choosing the business on the start page does. Goal: under 0.5 s.
// The stock value is kept in the file once worked out: "first_open_ms" is
// one opening with nothing kept (as after a change made while the home
// screen was not showing), the iterations open with the kept figure.
// TAMVIO_HOME_BENCH_DAYS: fewer days, for a quick look.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "platform/preferences.h"
#include "report_shop.h"

namespace {

using namespace tamvio;

using bench::OpenSession;

void openBusinessHome(benchmark::State& state) {
  bench::ReportShop& files = bench::ReportShop::once();
  OpenSession session(OpenSession::owner({"billing", "settings", "owner"}));
  platform::InMemoryPreferences preferences;
  const core::Clock clock = core::fixedClock(core::fromMillis(1805000000000));  // 2027-03-14
  // The share of each step, in milliseconds per opening.
  std::map<std::string, double> spent;
  const auto timed = [&](const char* step, auto&& read) {
    const auto start = std::chrono::steady_clock::now();
    const bool has = read();
    spent[step] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return has;
  };
  const auto open = [&] {
    app::ProviderGraph graph(app::ProviderGraph::Services{
        session, preferences, clock,
        [&](const std::string&) { return std::make_shared<data::local::AppDatabase>(files.path); }});
    auto& views = graph.views();
    bool ready = timed("bootstrap", [&] { return graph.bootstrap().hasValue(); });
    ready &= timed("business", [&] { return views.business()->value().hasValue(); });
    ready &= timed("dashboard", [&] { return views.dashboard()->value().hasValue(); });
    ready &= timed("stockValue", [&] { return views.stockValue()->value().hasValue(); });
    ready &= timed("recentBills", [&] { return views.documents("sale")->value().hasValue(); });
    ready &= timed("items", [&] { return views.items("")->value().hasValue(); });
    ready &= timed("myStaff", [&] { return views.myStaff()->value().hasValue(); });
    ready &= timed("expiring", [&] { return views.expiringBatches("2027-04-13")->value().hasValue(); });
    ready &= timed("sync", [&] { return views.rejections()->value().hasValue() && views.pending()->value().hasValue(); });
    return ready;
  };
  {
    data::local::AppDatabase database(files.path);
    data::sql::Statement forget(database.connection(), "DELETE FROM local_state WHERE key LIKE 'stock_value:%'");
    forget.run();
  }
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
