// Saving a 100-line walk-in sale from the bill page on a business of about
// 10^5 sale bills in a file (the generated report business), from the call
// of the save to the bill's view asked for ("/bill/<id>"): lines and tax
// preview, who must be named, who owes, every check before saving (credit
// limit, below cost, stock in place, reserved stock, batches, serials), the
// bill made, read back and the draft closed. The baseline does the same
// writes and the same read without the page: createBill with the lines and
// request the page would send, then the bill read back. Five runs each;
// "cold" is the first save after the business is opened (the page's views
// made and filled for the first time, except the item costs, which the page
// holds from the moment it opens as its margin lines need them), "warm" a
// save on the same open business afterwards. Counters: min, median and max
// in milliseconds; "busy_after": the views' recomputes a page save leaves on
// the event loop (as the application runs them), after the bill's view was
// asked for; "part_*_ms": single reads the checks rest on, the costs' first
// working out among them.
// Goal: under 1 s with the checks. TAMVIO_HOME_BENCH_DAYS: fewer days, for a
// quick look.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/providers/live_views.h"
#include "core/deterministic_id.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "features/bill/rules/open_bills.h"
#include "features/bill/rules/row_rules.h"
#include "features/bill/page/bill_preview.h"
#include "features/bill/page/bill_saving.h"
#include "l10n/areas/bench_bill_save.h"
#include "open_screens.h"
#include "report_shop.h"

namespace {

using namespace tamvio;
using features::billpage::BillDraft;

constexpr std::int64_t nowMillis = 1805000000000;  // 2027-03-14
constexpr const char* today = "2027-03-14";
constexpr int lineCount = 100;
constexpr int runs = 5;

double millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The page as the save sees it: the open drafts, the preview on every touch.
class BenchHost : public features::billpage::BillPageHost {
public:
  // The page holds the costs its margin lines show from the moment it opens;
  // the save reads what they are then.
  explicit BenchHost(bench::OpenScreens& open) : open_(open), costs_(open.graph.views().averageCosts()) {}
  app::PageContext& context() override { return open_.context; }
  features::billpage::OpenBills& bills() override { return bills_; }
  BillDraft* draft() override { return bills_.active(); }
  void touch() override {
    if (auto* active = bills_.active()) {
      active->keepEmptyRow();
      preview_ = features::billpage::billPreview(open_.graph, *active,
                                                 l10n::BenchBillSaveTexts::of(*open_.texts).shippingPacking());
    }
  }
  const domain::tax::InvoiceResult* preview() const override { return preview_ ? &*preview_ : nullptr; }
  features::billpage::RowContext rowContext() override {
    return features::billpage::RowContext::of(*bills_.active(), open_.graph.views().productSettings(), {});
  }
  std::optional<std::string> shownNumber() const override { return std::nullopt; }
  void loadNumber() override {}
  bool saving() const override { return saving_; }
  void setSaving(bool running) override { saving_ = running; }
  bool shown() const override { return true; }
  bool marginsShown() const override { return false; }  // measured without the margin displays

private:
  bench::OpenScreens& open_;
  features::billpage::OpenBills bills_;
  std::optional<domain::tax::InvoiceResult> preview_;
  bool saving_ = false;
  app::ViewPtr<std::map<std::string, std::int64_t>> costs_;
};

// Plain products (no batches, serials or schedules) with stock to spare in
// the main place, sold at their own price or more: a sale that asks nothing.
std::vector<data::repositories::ItemStock> products(bench::OpenScreens& open) {
  auto& queries = open.graph.queries();
  const std::string mainFirm = core::DeterministicId::uuid5("firm:" + open.graph.activeBusiness()->id);
  std::vector<data::repositories::ItemStock> found;
  for (auto& stock : app::runOnce(queries.items().items())) {
    const auto& item = stock.item;
    if (item.trackBatches || item.trackSerials || item.drugSchedule || item.option1) continue;
    // Enough in the main place for every line, so that no stock question comes up.
    if (item.trackStock &&
        queries.items().stockHere(item.id, open.graph.currentFirmId(), std::nullopt, mainFirm) < 100000)
      continue;
    found.push_back(stock);
  }
  return found;
}

void fill(BenchHost& host, const std::vector<data::repositories::ItemStock>& items) {
  BillDraft& draft = host.bills().open(true, domain::documents::DocumentKind::sale);
  for (int n = 0; n < lineCount; ++n) {
    auto& row = *draft.rows.back();
    row.item = items[static_cast<std::size_t>(n) % items.size()];
    row.qtyMilli = 1000;
    row.pricePaise = std::max<std::int64_t>(row.item->item.salePricePaise, 100000);
    row.taxRateBp = row.item->rateBp;
    draft.keepEmptyRow();
  }
  host.touch();
  draft.paidText = features::billpage::RowRules::plain(host.preview()->totalPaise);
}

struct Range {
  std::vector<double> values;
  void report(benchmark::State& state, const std::string& name) const {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    state.counters[name + "_min_ms"] = sorted.front();
    state.counters[name + "_median_ms"] = sorted[sorted.size() / 2];
    state.counters[name + "_max_ms"] = sorted.back();
  }
};

// One save from the page; fails the bench when the sale asked anything.
double pageSave(benchmark::State& state, bench::OpenScreens& open, BenchHost& host,
                const std::vector<data::repositories::ItemStock>& items) {
  fill(host, items);
  QWidget page;
  bool done = false;
  const auto start = std::chrono::steady_clock::now();
  [](BenchHost& host, QWidget& page, bool& done) -> QCoro::Task<void> {
    co_await features::billpage::saveBill(host, &page);
    done = true;
  }(host, page, done);
  while (!done) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(top) != nullptr && top->isVisible()) {
        state.SkipWithError(("the sale asked a question: " + top->objectName().toStdString()).c_str());
        return 0;
      }
    }
  }
  const double took = millisSince(start);
  if (open.router.location().path.rfind("/bill/", 0) != 0) state.SkipWithError("the sale was not saved");
  return took;
}

// The same writes and read without the page.
double directSave(bench::OpenScreens& open, BenchHost& host, const std::vector<data::repositories::ItemStock>& items) {
  fill(host, items);
  BillDraft& draft = *host.draft();
  const auto start = std::chrono::steady_clock::now();
  data::repositories::BillRequest request;
  request.receivedNowPaise = host.preview()->totalPaise;
  request.cashCustomerName = "";
  request.cashCustomerPhone = "";
  request.billingAddress = "";
  request.shippingAddress = "";
  const std::string id = open.graph.repository()->documents().createBill(
      draft.lines(l10n::BenchBillSaveTexts::of(*open.texts).shippingPacking()), request);
  benchmark::DoNotOptimize(app::runOnce(open.graph.queries().documents().bill(id)));
  const double took = millisSince(start);
  host.bills().close(&draft);
  return took;
}

// The views' recomputes after a save run on the event loop, as in the
// application; they are let run after each measured save, outside its time.
int waiting = 0;
void later(std::function<void()> task) {
  ++waiting;
  QTimer::singleShot(0, qApp, [task = std::move(task)] {
    --waiting;
    task();
  });
}
double drain() {
  const auto start = std::chrono::steady_clock::now();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  } while (waiting > 0);
  return millisSince(start);
}

const std::vector<std::string> rights{"billing", "settings", "owner", "reports", "purchases", "items", "stock"};

void saveAHundredLineSale(benchmark::State& state) {
  bench::screenApplication();
  const std::string& file = bench::ReportShop::once().path;
  Range pageCold, pageWarm, directCold, directWarm, busyAfter;
  for (auto _ : state) {
    for (int run = 0; run < runs; ++run) {
      {
        bench::OpenScreens open(rights, file, nowMillis, today, later);
        BenchHost host(open);
        const auto items = products(open);
        if (items.empty()) {
          state.SkipWithError("no plain products in the business");
          return;
        }
        drain();
        pageCold.values.push_back(pageSave(state, open, host, items));
        busyAfter.values.push_back(drain());
        pageWarm.values.push_back(pageSave(state, open, host, items));
        busyAfter.values.push_back(drain());
      }
      {
        bench::OpenScreens open(rights, file, nowMillis, today, later);
        BenchHost host(open);
        const auto items = products(open);
        drain();
        directCold.values.push_back(directSave(open, host, items));
        drain();
        directWarm.values.push_back(directSave(open, host, items));
        drain();
      }
    }
  }
  // Where the page's time goes: the reads of the checks, once each on an open business.
  {
    bench::OpenScreens open(rights, file, nowMillis, today, later);
    auto& queries = open.graph.queries();
    const auto items = products(open);
    const auto part = [&](const char* name, auto&& read) {
      const auto start = std::chrono::steady_clock::now();
      read();
      state.counters[std::string("part_") + name + "_ms"] = millisSince(start);
    };
    part("parties", [&] { benchmark::DoNotOptimize(app::runOnce(queries.parties().parties())); });
    part("average_costs", [&] { benchmark::DoNotOptimize(app::runOnce(queries.items().averageCosts())); });
    part("items", [&] { benchmark::DoNotOptimize(app::runOnce(queries.items().items())); });
    part("reservations", [&] {
      for (int n = 0; n < lineCount && n < static_cast<int>(items.size()); ++n) {
        benchmark::DoNotOptimize(queries.documents().reservations(today, items[static_cast<std::size_t>(n)].item.id));
      }
    });
  }
  pageCold.report(state, "page_cold");
  busyAfter.report(state, "busy_after");
  pageWarm.report(state, "page_warm");
  directCold.report(state, "direct_cold");
  directWarm.report(state, "direct_warm");
  state.counters["bills"] = static_cast<double>(bench::ReportShop::once().bills);
}
BENCHMARK(saveAHundredLineSale)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
