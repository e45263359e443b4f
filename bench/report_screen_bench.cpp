// The sales report of a whole year on a business of about 10^5 sale bills
// in a file, timed where the user waits.
//
// A run: from the screen made (cold) or Refresh pressed (warm) to the
// document drawn (the catalogue's sales builder over a fresh report object,
// the tables' models with their search texts, and the first 300 rows of
// every table laid out and painted), against its baseline: the same builder
// with the very choices the screen's run was given, nothing drawn. The goal
// is that the screen adds at most 20 % to it.
// Cold runs open the file through a new provider graph first (SQLite's pages
// not yet read, as the first report after opening the business); Qt's own
// first-use costs (fonts, styles) are paid once before them, untimed, as the
// program has paid them before any report opens. Warm runs repeat on the
// same graph. Each is repeated; the lines give every repetition, then the
// mean, median, least and most.
// Filters offered: from the screen made to the sale filters' choices read
// and offered (they read every bill of every year, after the first document
// is drawn), cold.
//
// Drawing 300 rows: painting the shown document again (a window brought to
// the front), every table at its 300 rows. A search keystroke: one character
// typed into the report's search box, every table filtered and painted
// again. Both under 50 ms.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#pragma push_macro("slots")
#undef slots
#include "data/repositories/report_queries.h"
#pragma pop_macro("slots")
#include "features/reportscreen/report_catalogue_link.h"
#include "features/reportscreen/report_screen.h"
#include "l10n/areas/reportscreen.h"
#include "open_screens.h"

namespace {

using namespace tamvio;
using features::reportscreen::ReportScreen;

const features::reportscreen::DateRange kYear{bench::reportShopYearFrom, bench::reportShopYearTo};

using features::reportscreen::RunChoices;

// The choices of the screen's last run: the baseline builds with exactly these.
std::optional<RunChoices>& seenChoices() {
  static std::optional<RunChoices> seen;
  return seen;
}

// The catalogue's sales report, as the screen runs it.
domain::reports::ReportDoc salesReport(data::local::AppDatabase& database, const RunChoices& choices,
                                       const l10n::ReportscreenTexts& texts) {
  return QCoro::waitFor(features::reportscreen::buildReport(database, "sales", choices, texts));
}

std::unique_ptr<bench::OpenScreens> openShop() {
  return std::make_unique<bench::OpenScreens>(std::vector<std::string>{"reports", "owner", "admin"},
                                              bench::ReportShop::once().path, bench::reportShopNow,
                                              bench::reportShopToday);
}

void settleUntil(const std::function<bool()>& done) {
  while (!done()) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::unique_ptr<ReportScreen> drawnReport(bench::OpenScreens& open, features::reportscreen::SharedPeriod& shared) {
  features::reportscreen::ReportScreenInputs inputs;
  inputs.reportKey = "sales";
  inputs.embedded = true;
  inputs.range = kYear;
  auto screen = std::make_unique<ReportScreen>(open.context, shared, inputs);
  // The screen's own builder, its choices kept for the baseline.
  screen->setBuilder([&open](const RunChoices& choices, const l10n::ReportscreenTexts& texts) {
    seenChoices() = choices;
    return salesReport(*open.graph.database(), choices, texts);
  });
  screen->resize(1100, 900);
  screen->show();
  settleUntil([&] { return screen->findChild<QWidget*>("report-body") != nullptr; });
  benchmark::DoNotOptimize(screen->grab());
  return screen;
}

// Qt's first-use costs paid and the screen's choices seen, untimed.
void drawOnceUntimed() {
  static const bool drawn = [] {
    auto open = openShop();
    features::reportscreen::SharedPeriod shared;
    drawnReport(*open, shared).reset();
    return true;
  }();
  benchmark::DoNotOptimize(drawn);
}

// Refresh pressed, then waited for until the new document is drawn.
void refreshAndDraw(ReportScreen& screen) {
  const int before = screen.runsStarted();
  QWidget* old = screen.findChild<QWidget*>("report-body");
  screen.findChild<QPushButton*>("report-refresh")->click();
  settleUntil([&] {
    QWidget* body = screen.findChild<QWidget*>("report-body");
    return screen.runsStarted() > before && body != nullptr && body != old && body->isVisible();
  });
  benchmark::DoNotOptimize(screen.grab());
}

// The same builder with the screen's choices, nothing drawn. The document is
// handed back, so that a cold run frees it outside the timing as the cold
// screen does.
domain::reports::ReportDoc buildOnly(bench::OpenScreens& open) {
  return salesReport(*open.graph.database(), *seenChoices(), *open.texts);
}

double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double most(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// Every repetition shown, then its mean, median, least and most.
benchmark::internal::Benchmark* repeated(benchmark::internal::Benchmark* b, int iterations, int repetitions) {
  return b->Unit(benchmark::kMillisecond)
      ->Iterations(iterations)
      ->Repetitions(repetitions)
      ->ComputeStatistics("least", least)
      ->ComputeStatistics("most", most);
}

void ScreenRunCold(benchmark::State& state) {
  bench::screenApplication();
  drawOnceUntimed();
  for (auto _ : state) {
    state.PauseTiming();
    auto open = openShop();
    features::reportscreen::SharedPeriod shared;
    state.ResumeTiming();
    auto screen = drawnReport(*open, shared);
    state.PauseTiming();
    screen.reset();
    open.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(ScreenRunCold)->Apply([](auto* b) { repeated(b, 1, 5); });

void BuilderCold(benchmark::State& state) {
  bench::screenApplication();
  drawOnceUntimed();
  for (auto _ : state) {
    state.PauseTiming();
    auto open = openShop();
    state.ResumeTiming();
    auto doc = buildOnly(*open);
    state.PauseTiming();
    benchmark::DoNotOptimize(doc);
    doc = {};
    open.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BuilderCold)->Apply([](auto* b) { repeated(b, 1, 5); });

void FiltersOfferedCold(benchmark::State& state) {
  bench::screenApplication();
  drawOnceUntimed();
  for (auto _ : state) {
    state.PauseTiming();
    auto open = openShop();
    features::reportscreen::SharedPeriod shared;
    state.ResumeTiming();
    auto screen = drawnReport(*open, shared);
    settleUntil([&] { return screen->findChild<QWidget*>("sales-filter-kind") != nullptr; });
    benchmark::DoNotOptimize(screen->grab());
    state.PauseTiming();
    screen.reset();
    open.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(FiltersOfferedCold)->Apply([](auto* b) { repeated(b, 1, 3); });

void ScreenRunWarm(benchmark::State& state) {
  bench::screenApplication();
  auto open = openShop();
  features::reportscreen::SharedPeriod shared;
  auto screen = drawnReport(*open, shared);
  for (auto _ : state) refreshAndDraw(*screen);
}
BENCHMARK(ScreenRunWarm)->Apply([](auto* b) { repeated(b, 3, 3); });

void BuilderWarm(benchmark::State& state) {
  bench::screenApplication();
  drawOnceUntimed();
  auto open = openShop();
  benchmark::DoNotOptimize(buildOnly(*open));
  for (auto _ : state) benchmark::DoNotOptimize(buildOnly(*open));
}
BENCHMARK(BuilderWarm)->Apply([](auto* b) { repeated(b, 3, 3); });
void Draw300Rows(benchmark::State& state) {
  bench::screenApplication();
  auto open = openShop();
  features::reportscreen::SharedPeriod shared;
  auto screen = drawnReport(*open, shared);
  for (auto _ : state) {
    screen->repaint();
    benchmark::DoNotOptimize(screen->grab());
  }
}
BENCHMARK(Draw300Rows)->Unit(benchmark::kMillisecond);

void SearchKeystroke(benchmark::State& state) {
  bench::screenApplication();
  auto open = openShop();
  features::reportscreen::SharedPeriod shared;
  auto screen = drawnReport(*open, shared);
  auto* search = screen->findChild<QLineEdit*>("report-search-all");
  for (auto _ : state) {
    QTest::keyClick(search, Qt::Key_1);
    benchmark::DoNotOptimize(screen->grab());
    state.PauseTiming();
    search->clear();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(SearchKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
