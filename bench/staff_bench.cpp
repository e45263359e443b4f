// "Mark the rest present" on the attendance page of a shop with 500 staff
// members, in a database file: the real page drawn offscreen, the views'
// recomputes on the event loop as in the program. Each iteration shows a
// day further back (nobody marked) and marks the rest: "mark_rest_ms" is the
// whole run until the last mark is drawn (goal: under 5 s), "step_max_ms" and
// "step_median_ms" the time from one member's mark being recorded to the
// next (its recompute and redraw; goal: each under 50 ms). The first run
// after opening the page is reported apart ("cold_*"), and so is the first
// drawing of the page with 500 cards ("open_page_ms").
//
// The baseline marks the same 500 members on the same kind of day through
// the repository, one after another, with the same live list of the day
// watched and recomputed on the event loop, but no page: what the page
// itself adds is the difference.
#include <benchmark/benchmark.h>

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/business_date.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "data/repositories/staff_commands.h"
#include "data/repositories/staff_reads.h"
#include "features/staff/staff_screen.h"
#include "features/staff/staff_rules.h"
#include "bench_timing.h"
#include "open_screens.h"

namespace {

using namespace tamvio;

constexpr int kStaff = 500;
constexpr std::int64_t kNow = 1776234600000;  // 2026-04-15
const char* const kToday = "2026-04-15";

using bench::median;
using bench::millisSince;

// The shop: 500 members with no weekly off, written once per run.
struct StaffShop {
  bench::PrivateFolder folder{"tamvio-staff-bench"};
  std::filesystem::path path = folder.file("business.sqlite");

  StaffShop() {
    data::local::AppDatabase database(path.string());
    data::repositories::BillingRepository books(data::repositories::testing::reportBusinessId, true, database,
                                                "device-1", "A", "Asha", data::session::Rights::all(),
                                                domain::rights::UserGrid{}, core::fixedClock(core::fromMillis(kNow)));
    books.settings().prepareNewBusiness({{"name", "Asha Stores"}, {"gst_mode", "regular"}, {"state_code", "27"}});
    for (int n = 0; n < kStaff; ++n) {
      books.staff().saveStaff({{"name", "Member " + std::to_string(1000 + n)}, {"weekly_offs", nlohmann::json::array()},
                       {"joined_on", "2020-01-01"}});
    }
  }
  static StaffShop& once() {
    static StaffShop made;
    return made;
  }
};

struct Open {
  bench::DeferredRecomputes recomputes;
  bench::OpenScreens screens{{"attendance", "owner"}, StaffShop::once().path, kNow, kToday, recomputes.later()};
  void settle() const { recomputes.settle(); }
};

// Runs the task on the event loop to its end.
void finish(QCoro::Task<void> task) {
  bool done = false;
  auto kept = [](QCoro::Task<void> inner, bool& flag) -> QCoro::Task<void> {
    co_await std::move(inner);
    flag = true;
  }(std::move(task), done);
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Run {
  double total = 0;
  std::vector<double> steps;
};

// The times between consecutive new values of the day's list while `work` runs.
template <typename Work>
Run measured(Open& open, const std::string& day, Work&& work) {
  auto rows = open.screens.graph.views().staffDay(day);
  std::vector<std::chrono::steady_clock::time_point> seen;
  auto listening = rows->changed.listen([&] { seen.push_back(std::chrono::steady_clock::now()); });
  const auto start = std::chrono::steady_clock::now();
  work();
  open.settle();
  Run run;
  run.total = millisSince(start);
  for (std::size_t i = 1; i < seen.size(); ++i)
    run.steps.push_back(std::chrono::duration<double, std::milli>(seen[i] - seen[i - 1]).count());
  return run;
}

void report(benchmark::State& state, const Run& cold, const std::vector<Run>& warm) {
  std::vector<double> totals, steps;
  double stepMax = 0;
  for (const Run& run : warm) {
    totals.push_back(run.total);
    for (double step : run.steps) stepMax = std::max(stepMax, step);
    steps.insert(steps.end(), run.steps.begin(), run.steps.end());
  }
  state.counters["cold_mark_rest_ms"] = cold.total;
  state.counters["cold_step_max_ms"] = cold.steps.empty() ? 0 : *std::max_element(cold.steps.begin(), cold.steps.end());
  state.counters["mark_rest_ms"] = median(totals);
  state.counters["step_median_ms"] = median(steps);
  state.counters["step_max_ms"] = stepMax;
  state.counters["staff"] = kStaff;
}

void markRestOnThePage(benchmark::State& state) {
  bench::screenApplication();
  StaffShop::once();
  Open open;
  const auto start = std::chrono::steady_clock::now();
  auto screen = std::make_unique<features::staff::StaffScreen>(open.screens.context);
  screen->resize(1100, 900);
  screen->show();
  open.settle();
  state.counters["open_page_ms"] = millisSince(start);
  auto* previous = screen->findChild<QPushButton*>("staff-previous-day");
  const auto nextDay = [&] {
    previous->click();
    open.settle();
    return screen->day();
  };
  const std::string coldDay = nextDay();
  const Run cold = measured(open, coldDay, [&] { finish(screen->markRest()); });
  std::vector<Run> warm;
  for (auto _ : state) {
    const std::string day = nextDay();
    warm.push_back(measured(open, day, [&] { finish(screen->markRest()); }));
  }
  report(state, cold, warm);
}
BENCHMARK(markRestOnThePage)->Iterations(5)->Unit(benchmark::kMillisecond);

void markRestBaseline(benchmark::State& state) {
  bench::screenApplication();
  StaffShop::once();
  Open open;
  // Days of its own, far from the page's: nobody is marked on them.
  std::string day = "2025-01-01";
  const auto markAll = [&](const std::string& on) {
    const auto rows = app::runOnce(open.screens.graph.queries().staff().staffDay(on));
    for (const std::string& id : features::staff::restToMark(rows, features::staff::weekdayOf(on))) {
      open.screens.graph.repository()->staff().markDay(id, on, {.status = std::string("present")});
      open.settle();
    }
  };
  day = features::staff::addDays(day, -1);
  const Run cold = measured(open, day, [&] { markAll(day); });
  std::vector<Run> warm;
  for (auto _ : state) {
    day = features::staff::addDays(day, -1);
    warm.push_back(measured(open, day, [&] { markAll(day); }));
  }
  report(state, cold, warm);
}
BENCHMARK(markRestBaseline)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
