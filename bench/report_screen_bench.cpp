// The report screen on a business of about 10^5 sale bills in a file, timed
// where the user waits.
//
// A run: from Refresh to the document drawn (the builder over a fresh report
// object, the tables' models and the first 300 rows of every table laid out
// and painted), against its baseline, the same builder with the same choices
// and nothing drawn. The goal is that the screen adds at most 20 % to it.
// Cold runs open the file through a new provider graph first (SQLite's pages
// not yet read, as the first report after opening the business); warm runs
// repeat on the same graph.
//
// Drawing 300 rows: painting the shown document again (a window brought to
// the front), every table at its 300 rows. A search keystroke: one character
// typed into the report's search box, every table filtered and painted
// again. Both under 50 ms.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <memory>

#pragma push_macro("slots")
#undef slots
#include "data/repositories/report_queries.h"
#pragma pop_macro("slots")
#include "features/reportscreen/report_catalogue_link.h"
#include "features/reportscreen/report_screen.h"
#include "open_screens.h"

namespace {

using namespace tamvio;
using features::reportscreen::ReportScreen;

constexpr std::int64_t kNow = 1805000000000;  // 2027-03-14
constexpr const char* kToday = "2027-03-14";
// A register over the whole year of bills: the biggest table.
const features::reportscreen::DateRange kYear{"2026-04-01", "2027-03-31"};

// The register of every sale document of the period, one row each with its
// bill, over a fresh report object: the work of the report both sides time
// (the catalogue's sales builder is not written yet).
domain::reports::ReportDoc registerOf(data::local::AppDatabase& database,
                                      const features::reportscreen::RunChoices& choices,
                                      const l10n::AppLocalizations& texts) {
  using namespace domain::reports;
  data::repositories::ReportQueries queries(database, choices.firm);
  const auto documents = queries.saleTransactions(choices.range, choices.saleFilter);
  ReportDoc doc{texts.rSales(), choices.periodLabel};
  ReportSection section{texts.rSaleTransactions(),
                        {texts.dateFrom(), texts.colName(), texts.colName(), texts.colCash()},
                        {},
                        std::vector<std::string>{},
                        true};
  section.rows.reserve(documents.size());
  section.billIds->reserve(documents.size());
  std::int64_t total = 0;
  for (const auto& document : documents) {
    section.rows.push_back({Cell(DateCell{document.date}), Cell(TextCell{document.number}),
                            Cell(TextCell{document.party}), Cell(MoneyCell{document.totalPaise})});
    section.billIds->push_back(document.id);
    total += document.sign() * document.totalPaise;
  }
  doc.summary.push_back({texts.rSales(), Cell(MoneyCell{total}), true, Tone::normal, std::string("sales")});
  doc.sections.push_back(std::move(section));
  return doc;
}

std::unique_ptr<bench::OpenScreens> openShop() {
  return std::make_unique<bench::OpenScreens>(std::vector<std::string>{"reports", "owner", "admin"},
                                              bench::ReportShop::once().path, kNow, kToday);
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
  screen->setBuilder([&open](const features::reportscreen::RunChoices& choices, const l10n::AppLocalizations& texts) {
    return registerOf(*open.graph.database(), choices, texts);
  });
  screen->resize(1100, 900);
  screen->show();
  settleUntil([&] { return screen->findChild<QWidget*>("report-body") != nullptr; });
  benchmark::DoNotOptimize(screen->grab());
  return screen;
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

// The same builder with the same choices, nothing drawn.
void buildOnly(bench::OpenScreens& open) {
  features::reportscreen::RunChoices choices;
  choices.range = kYear;
  choices.today = kToday;
  choices.seesAll = true;
  choices.periodLabel = "01/04/2026 to 31/03/2027";
  benchmark::DoNotOptimize(registerOf(*open.graph.database(), choices, *open.texts));
}

void ScreenRunCold(benchmark::State& state) {
  bench::screenApplication();
  bench::ReportShop::once();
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
BENCHMARK(ScreenRunCold)->Unit(benchmark::kMillisecond)->Iterations(3);

void BuilderCold(benchmark::State& state) {
  bench::screenApplication();
  bench::ReportShop::once();
  for (auto _ : state) {
    state.PauseTiming();
    auto open = openShop();
    state.ResumeTiming();
    buildOnly(*open);
    state.PauseTiming();
    open.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BuilderCold)->Unit(benchmark::kMillisecond)->Iterations(3);

void ScreenRunWarm(benchmark::State& state) {
  bench::screenApplication();
  auto open = openShop();
  features::reportscreen::SharedPeriod shared;
  auto screen = drawnReport(*open, shared);
  for (auto _ : state) refreshAndDraw(*screen);
}
BENCHMARK(ScreenRunWarm)->Unit(benchmark::kMillisecond);

void BuilderWarm(benchmark::State& state) {
  bench::screenApplication();
  auto open = openShop();
  buildOnly(*open);
  for (auto _ : state) buildOnly(*open);
}
BENCHMARK(BuilderWarm)->Unit(benchmark::kMillisecond);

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
