// The bill grid while a bill of 100 lines is entered on the generated report
// business in a file: the grid drawn offscreen in a 1280 x 800 window inside
// a scroll area, as on the bill page. Each line's name is typed into the
// last row's product cell (not timed) and Enter is pressed; the time taken is
// from Enter until the grid is rebuilt (a new empty row, the tax preview,
// every row shown again, the focus on the new row) and the window repainted:
// what the person waits for before the next scan. "enter_max_ms" and
// "enter_mean_ms" are over the 100 Enters of one bill. Cold: the first bill
// after opening the business (fonts, styles and the views' first reads);
// warm: a new bill in the same window afterwards. Beside it, the same Enters
// through the draft alone (the free name taken, the empty row kept, the tax
// preview worked out) without any widget: what the grid adds to them.
// Goal: every Enter under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "features/bill/rules/open_bills.h"
#include "features/bill/rules/product_entry.h"
#include "features/bill/rules/row_rules.h"
#include "features/bill/page/bill_blocks.h"
#include "features/bill/page/bill_page_host.h"
#include "features/bill/page/bill_preview.h"
#include "l10n/areas/bench_bill_grid.h"
#include "open_screens.h"

namespace {

using namespace tamvio;

constexpr int lineCount = 100;

QApplication& application() {
  static int argc = 1;
  static char name[] = "bill_grid_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* made = new QApplication(argc, argv);
  return *made;
}

// A key as the keyboard gives it to the focused cell.
void press(QWidget* widget, int key, const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(widget, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(widget, &up);
}

void typeInto(QWidget* widget, const QString& text) {
  for (const QChar c : text) press(widget, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
}

double millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The page around the grid: the open drafts, the preview on every touch.
class BenchHost : public features::billpage::BillPageHost {
public:
  explicit BenchHost(bench::OpenScreens& screens) : screens_(screens) {}

  app::PageContext& context() override { return screens_.context; }
  features::billpage::OpenBills& bills() override { return bills_; }
  features::billpage::BillDraft* draft() override { return bills_.active(); }
  void touch() override {
    if (auto* active = bills_.active()) {
      active->keepEmptyRow();
      preview_ = features::billpage::billPreview(screens_.graph, *active,
                                                 l10n::BenchBillGridTexts::of(*screens_.texts).shippingPacking());
    }
    if (block != nullptr) block->rebuild();
  }
  const domain::tax::InvoiceResult* preview() const override { return preview_ ? &*preview_ : nullptr; }
  features::billpage::RowContext rowContext() override {
    return features::billpage::RowContext::of(*bills_.active(), screens_.graph.views().productSettings(), {});
  }
  std::optional<std::string> shownNumber() const override { return std::string("1"); }
  void loadNumber() override {}
  bool saving() const override { return false; }
  void setSaving(bool) override {}
  bool shown() const override { return true; }
  bool marginsShown() const override { return false; }  // measured without the margin displays

  features::billpage::BillBlock* block = nullptr;

private:
  bench::OpenScreens& screens_;
  features::billpage::OpenBills bills_;
  std::optional<domain::tax::InvoiceResult> preview_;
};

bench::OpenScreens* openShop() {
  return new bench::OpenScreens({"billing", "settings", "owner", "reports", "purchases"},
                                bench::ReportShop::once().path, 1805000000000, "2027-03-14");
}

// The window with the grid, as the bill page shows it.
struct ShownGrid {
  explicit ShownGrid(bench::OpenScreens& screens) : host(screens) {
    auto* layout = new QVBoxLayout(&window);
    auto* scroll = new QScrollArea(&window);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    host.block = features::billpage::makeBillGrid(host, page);
    pageLayout->addWidget(host.block);
    pageLayout->addStretch(1);
    scroll->setWidget(page);
    layout->addWidget(scroll);
    window.resize(1280, 800);
    window.show();
    QApplication::setActiveWindow(&window);
  }

  // One bill of 100 lines; the times of its Enters.
  std::vector<double> enterLines() {
    auto& draft = host.bills().open(true, domain::documents::DocumentKind::sale);
    host.touch();
    std::vector<double> times;
    for (int i = 0; i < lineCount; ++i) {
      auto* cell = window.findChild<QLineEdit*>(QStringLiteral("bp-product-") + QString::number(i));
      if (cell == nullptr) throw std::runtime_error("no product cell for the new row");
      cell->setFocus();
      typeInto(cell, QStringLiteral("Line %1").arg(i));
      const auto start = std::chrono::steady_clock::now();
      press(cell, Qt::Key_Return, QStringLiteral("\r"));
      window.repaint();
      times.push_back(millisSince(start));
    }
    if (draft.filled().size() != lineCount) throw std::runtime_error("the bill lost lines");
    closed.push_back(host.bills().close(&draft));  // freed once the grid's rows are gone
    host.touch();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // as the event loop does after a bill
    return times;
  }

  std::vector<std::unique_ptr<features::billpage::BillDraft>> closed;
  BenchHost host;
  QWidget window;
};

void report(benchmark::State& state, const std::vector<double>& times) {
  double sum = 0;
  for (const double t : times) sum += t;
  state.counters["enter_max_ms"] = *std::max_element(times.begin(), times.end());
  state.counters["enter_mean_ms"] = sum / static_cast<double>(times.size());
}

void GridCold(benchmark::State& state) {
  application();
  bench::ReportShop::once();
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<bench::OpenScreens> screens(openShop());
    auto grid = std::make_unique<ShownGrid>(*screens);
    state.ResumeTiming();
    report(state, grid->enterLines());
    state.PauseTiming();
    grid.reset();
    screens.reset();
    state.ResumeTiming();
  }
}

void GridWarm(benchmark::State& state) {
  application();
  std::unique_ptr<bench::OpenScreens> screens(openShop());
  ShownGrid grid(*screens);
  grid.enterLines();
  for (auto _ : state) report(state, grid.enterLines());
}

// The same Enters on the draft alone: the free name, the empty row, the preview.
void DraftOnly(benchmark::State& state) {
  application();
  std::unique_ptr<bench::OpenScreens> screens(openShop());
  for (auto _ : state) {
    features::billpage::OpenBills bills;
    auto& draft = bills.open(true, domain::documents::DocumentKind::sale);
    std::vector<double> times;
    for (int i = 0; i < lineCount; ++i) {
      features::billpage::BillRow& row = *draft.rows.back();
      features::billpage::typeProductText(row, "Line " + std::to_string(i));
      const auto start = std::chrono::steady_clock::now();
      features::billpage::takeFreeName(row, row.productText);
      draft.keepEmptyRow();
      benchmark::DoNotOptimize(features::billpage::billPreview(screens->graph, draft, "Shipping / packing"));
      times.push_back(millisSince(start));
    }
    report(state, times);
  }
}

}  // namespace

BENCHMARK(GridCold)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(GridWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DraftOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
