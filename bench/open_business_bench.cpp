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

#include "../tests/data/repositories/report_business.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "platform/preferences.h"
#include "private_folder.h"

namespace {

using namespace tamvio;
using app::SessionPtr;
using app::SessionView;

// The session of the owner with the business open, never changing.
class OpenSession : public app::SessionSource {
public:
  explicit OpenSession(SessionPtr view) { state_.setValue(std::move(view)); }
  const app::AsyncValue<SessionPtr>& state() const override { return state_; }
  QCoro::Task<void> finishSetup() override { co_return; }
  QCoro::Task<void> switchBusiness() override { co_return; }

private:
  app::AsyncValue<SessionPtr> state_;
};

struct Shop {
  bench::PrivateFolder folder{"tamvio-open-business"};
  std::string path = folder.file("business.sqlite").string();
  std::size_t bills = 0;

  Shop() {
    data::repositories::testing::ReportBusiness made;
    const char* days = std::getenv("TAMVIO_HOME_BENCH_DAYS");
    made.generate(20260401, days ? std::atoi(days) : 365, 275);
    bills = made.docs.size();
    data::sql::Statement copy(made.db(), "VACUUM INTO ?");
    copy.bindAll({path});
    copy.run();
  }
};

Shop& shop() {
  static Shop built;
  return built;
}

void openBusinessHome(benchmark::State& state) {
  Shop& files = shop();
  auto view = std::make_shared<SessionView>();
  view->hasUsers = true;
  view->business = std::make_shared<const data::session::ActiveBusiness>(data::session::ActiveBusiness{
      data::repositories::testing::reportBusinessId, "Asha Stores", "device-1", true, "A"});
  view->activeUser = std::make_shared<const app::SessionUser>(app::SessionUser{"user-1", "Asha", "+919800000001"});
  view->rights = {"billing", "settings", "owner"};
  view->visibleRights = view->rights;
  OpenSession session(view);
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
