// The expenses page of a shop that records 300 expenses a month, in a
// database file: the real page drawn offscreen, the views' recomputes on the
// event loop as in the program. What the shopkeeper waits for: the page
// drawn on opening ("open_page_ms"), the next month drawn after pressing the
// month button ("month_ms", median of the warm runs; the first one after
// opening is "cold_month_ms"), and the month drawn again after an expense is
// cancelled ("cancel_ms"; goal for each: under 100 ms).
//
// The baseline does the same reads with no page: the month's live view
// made and settled, its lines worked out by the page's own rules, and the
// same cancel recomputed; what the page adds is the difference.
#include <benchmark/benchmark.h>

#include <QtWidgets/QPushButton>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/providers/live_views.h"
#include "core/date_text.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "features/expenses/expenses_rules.h"
#include "features/expenses/expenses_screen.h"
#include "features/reports/expense_categories.h"
#include "l10n/areas/expenses.h"
#include "l10n/areas/reports.h"
#include "bench_timing.h"
#include "open_screens.h"

namespace {

using namespace tamvio;

constexpr int kPerMonth = 300;
constexpr int kMonths = 12;
constexpr std::int64_t kNow = 1776234600000;  // 2026-04-15
const char* const kToday = "2026-04-15";

using bench::median;
using bench::millisSince;

// A year of expenses, 300 a month over every category, written once per run.
struct ExpenseShop {
  bench::PrivateFolder folder{"tamvio-expenses-bench"};
  std::filesystem::path path = folder.file("business.sqlite");

  ExpenseShop() {
    data::local::AppDatabase database(path.string());
    data::repositories::BillingRepository books(data::repositories::testing::reportBusinessId, true, database,
                                                "device-1", "A", "Asha", data::session::Rights::all(),
                                                domain::rights::UserGrid{}, core::fixedClock(core::fromMillis(kNow)));
    books.settings().prepareNewBusiness({{"name", "Asha Stores"}, {"gst_mode", "regular"}, {"state_code", "27"}});
    const std::size_t categories = std::size(features::reports::kExpenseCategories);
    for (int month = 0; month < kMonths; ++month) {
      const std::string key = features::expenses::shiftMonth("2026-04", -month);
      for (int n = 0; n < kPerMonth; ++n) {
        const std::string day = key + (n % 28 < 9 ? "-0" : "-") + std::to_string(n % 28 + 1);
        books.money().addExpense(5000 + 100 * n, std::string(features::reports::kExpenseCategories[n % categories]),
                                 day, n % 3 == 0 ? "upi" : "cash", std::nullopt,
                                 std::string("Expense ") + std::to_string(n));
      }
    }
  }
  static ExpenseShop& once() {
    static ExpenseShop made;
    return made;
  }
};

struct Open {
  bench::DeferredRecomputes recomputes;
  bench::OpenScreens screens{{"expenses", "owner"}, ExpenseShop::once().path, kNow, kToday, recomputes.later()};
  void settle() const { recomputes.settle(); }
};

// An active expense of the month, to cancel.
std::string activeOf(Open& open, const std::string& month) {
  for (const auto& expense : app::runOnce(open.screens.graph.queries().money().expenses(month)).expenses) {
    if (expense.status == "active") return expense.id;
  }
  return {};
}

// Cancels an active expense of the month; the time until what watches it has redrawn.
double cancelOne(Open& open, const std::string& month) {
  const std::string id = activeOf(open, month);
  const auto at = std::chrono::steady_clock::now();
  open.screens.graph.repository()->money().cancelExpense(id);
  open.settle();
  return millisSince(at);
}

void report(benchmark::State& state, double cold, const std::vector<double>& months,
            const std::vector<double>& cancels) {
  state.counters["cold_month_ms"] = cold;
  state.counters["month_ms"] = median(months);
  state.counters["cancel_ms"] = median(cancels);
  state.counters["expenses_a_month"] = kPerMonth;
}

// One month back and one expense of it cancelled per iteration; the first month apart.
template <typename Back, typename Month>
void timeMonths(benchmark::State& state, Open& open, Back back, Month month) {
  const double cold = back();
  std::vector<double> months, cancels;
  for (auto _ : state) {
    months.push_back(back());
    cancels.push_back(cancelOne(open, month()));
  }
  report(state, cold, months, cancels);
}

void monthsOnThePage(benchmark::State& state) {
  bench::screenApplication();
  ExpenseShop::once();
  Open open;
  const auto start = std::chrono::steady_clock::now();
  auto screen = std::make_unique<features::expenses::ExpensesScreen>(open.screens.context);
  screen->resize(1100, 900);
  screen->show();
  open.settle();
  state.counters["open_page_ms"] = millisSince(start);
  auto* previous = screen->findChild<QPushButton*>("expenses-previous-month");
  const auto back = [&] {
    const auto at = std::chrono::steady_clock::now();
    previous->click();
    open.settle();
    return millisSince(at);
  };
  timeMonths(state, open, back, [&] { return screen->month(); });
}
BENCHMARK(monthsOnThePage)->Iterations(8)->Unit(benchmark::kMillisecond);

void monthsBaseline(benchmark::State& state) {
  bench::screenApplication();
  ExpenseShop::once();
  Open open;
  const l10n::ExpensesTexts& texts = open.screens.context.texts();
  const l10n::ReportsTexts& labels = l10n::ReportsTexts::of(open.screens.context.texts());
  features::expenses::ExpenseWords words;
  words.category = [&labels](std::string_view key) { return features::reports::expenseCategoryLabel(labels, key); };
  words.day = [](std::string_view day) { return core::DateText::shown(day); };
  std::string month = "2026-04";
  app::ViewPtr<data::repositories::ExpenseMonth> view;
  app::Listening listening;
  std::size_t lines = 0;
  const auto show = [&] {
    if (const auto* value = app::valueNow(view)) lines += features::expenses::expenseLines(texts, words, *value).size();
  };
  const auto back = [&] {
    const auto at = std::chrono::steady_clock::now();
    month = features::expenses::shiftMonth(month, -1);
    view = open.screens.graph.views().expenses(month);
    listening = view->changed.listen(show);
    show();
    open.settle();
    return millisSince(at);
  };
  timeMonths(state, open, back, [&] { return month; });
  benchmark::DoNotOptimize(lines);
}
BENCHMARK(monthsBaseline)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
