// The product cell of the bill page on a business of 10^5 products (one
// stock movement each) in a file, timed where the user waits: from a
// keystroke in the cell to its suggestions drawn. Cold runs open the file
// afresh through a new provider graph and a new cell before the clock starts
// (the list the cell suggests from is read as the cell is made, timed apart
// as the cell's opening); warm runs type again into
// the same cell (and, apart, a text that no name holds, which walks every
// name). After a stock movement (a sale saved on another tab) the
// next keystroke brings the list up to date first: timed with the list as it
// is kept now, beside the baseline of the list as it was read before (every
// item row with its stock sums, then the variant parents left out), which
// gives the same list. Goal: a keystroke under 50 ms.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QListView>

#include <memory>
#include <string>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "data/local/app_database.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "features/bill/rules/open_bills.h"
#include "features/bill/rules/row_rules.h"
#include "features/bill/page/bill_page_host.h"
#include "features/bill/page/row_parts.h"
#include "features/bill/page/suggestion_popup.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "open_screens.h"
#include "private_folder.h"
#include "raw_insert.h"
#include "report_shop.h"

namespace {

using namespace tamvio;

constexpr int kProducts = 100000;
constexpr const char* kWords[] = {"Rice", "Soap", "Oil", "Dal", "Tea", "Biscuit", "Shampoo", "Salt", "Sugar", "Atta"};

using bench::idOf;

QApplication& application() { return bench::screenApplication(); }

// The products written once per run into a file of their own.
struct ProductShop {
  bench::PrivateFolder folder{"tamvio-product-cell-shop"};
  std::string path = folder.file("business.sqlite").string();

  ProductShop() {
    data::local::AppDatabase database(path);
    sqlite3* db = database.connection().handle();
    bench::exec(db, "BEGIN");
    bench::Insert business(db, "INSERT INTO business (id, name, state_code, gst_mode) VALUES (?, 'Asha Stores', '27', 'regular')");
    business.text(1, data::repositories::testing::reportBusinessId).run();
    bench::exec(db, "INSERT INTO tax_rates (id, label, rate_bp) VALUES ('t18', 'GST 18', 1800)");
    bench::Insert item(db,
                       "INSERT INTO items (id, name, tax_rate_id, track_stock, sale_price_paise, barcode) "
                       "VALUES (?, ?, 't18', 1, ?, ?)");
    bench::Insert move(db,
                       "INSERT INTO stock_movements (id, item_id, qty_delta_milli, kind, occurred_on) VALUES (?, ?, "
                       "10000, 'opening', '2026-01-01')");
    for (int n = 0; n < kProducts; ++n) {
      const std::string id = idOf("itm", n);
      item.text(1, id).text(2, std::string(kWords[(n * 7919) % 10]) + " " + std::to_string((n * 31) % kProducts));
      item.integer(3, 1000 + n % 50000).text(4, "89" + std::to_string(10000000000 + n)).run();
      move.text(1, idOf("mva", n)).text(2, id).run();
    }
    bench::exec(db, "COMMIT");
  }

  static ProductShop& once() {
    static ProductShop built;
    return built;
  }
};

// What the bill page offers the cell: one open sale, touch keeps an empty row.
class BenchHost : public features::billpage::BillPageHost {
public:
  explicit BenchHost(app::PageContext& context) : context_(context) {
    bills_.open(true, domain::documents::DocumentKind::sale);
  }
  app::PageContext& context() override { return context_; }
  features::billpage::OpenBills& bills() override { return bills_; }
  features::billpage::BillDraft* draft() override { return bills_.active(); }
  void touch() override { bills_.active()->keepEmptyRow(); }
  const domain::tax::InvoiceResult* preview() const override { return nullptr; }
  features::billpage::RowContext rowContext() override {
    features::billpage::PriceSources none;
    none.listPrices = [](const std::string&) { return std::vector<data::repositories::LastPrice>{}; };
    none.lastPrices = [](const std::string&, bool) { return std::vector<data::repositories::LastPrice>{}; };
    none.batches = [](const std::string&) { return std::vector<domain::batches::BatchStock>{}; };
    return features::billpage::RowContext::of(*bills_.active(), context_.graph.views().productSettings(), none);
  }
  std::optional<std::string> shownNumber() const override { return std::string("1"); }
  void loadNumber() override {}
  bool saving() const override { return false; }
  void setSaving(bool) override {}
  bool shown() const override { return true; }
  bool marginsShown() const override { return false; }  // measured without the margin displays

private:
  app::PageContext& context_;
  features::billpage::OpenBills bills_;
};

// One open business with a bill row's product cell on screen.
struct OpenCell {
  bench::OpenScreens open{{"billing", "items", "stock", "owner"}, ProductShop::once().path, 1805000000000, "2027-03-14"};
  BenchHost host{open.context};
  QWidget page;
  features::billpage::ProductCell* cell =
      new features::billpage::ProductCell(host, *host.draft()->rows.front(), &page);

  OpenCell() {
    page.resize(900, 600);
    page.show();
    cell->setFocus();
    benchmark::DoNotOptimize(page.grab());
  }
};

// One keystroke: the text the cell now holds, its suggestions worked out and drawn.
void keystroke(OpenCell& open, const QString& text) {
  open.cell->setText(text);
  emit open.cell->textEdited(text);
  QListView* list = open.cell->suggestions().list();
  if (list->model()->rowCount() == 0) throw std::runtime_error("no suggestions");
  benchmark::DoNotOptimize(list->grab());
}

// A sale on another tab moved stock: the sellable list is stale until read.
void moveStock(OpenCell& open, int n) {
  open.open.graph.repository()->items().adjustStock(idOf("itm", n % kProducts), -1000, "sold", std::nullopt);
}

// Apart: a cell made on a freshly opened file, which reads the sellable list
// (the page's opening pays this, before the first keystroke).
void BM_CellOpenCold(benchmark::State& state) {
  application();
  ProductShop::once();
  for (auto _ : state) {
    auto open = std::make_unique<OpenCell>();
    state.PauseTiming();
    open.reset();
    state.ResumeTiming();
  }
}

void BM_KeystrokeCold(benchmark::State& state) {
  application();
  ProductShop::once();
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<OpenCell>();
    state.ResumeTiming();
    keystroke(*open, "sug");
    state.PauseTiming();
    open.reset();
    state.ResumeTiming();
  }
}

// Typing on in the same cell, between two texts.
void warmKeystrokes(benchmark::State& state, const QString& one, const QString& other) {
  application();
  OpenCell open;
  keystroke(open, "su");
  int n = 0;
  for (auto _ : state) keystroke(open, ++n % 2 == 0 ? one : other);
}

void BM_KeystrokeWarm(benchmark::State& state) { warmKeystrokes(state, "sug", "suga"); }
// The slowest keystroke: a text no name holds walks every name.
void BM_KeystrokeWarmNoMatch(benchmark::State& state) { warmKeystrokes(state, "zqx", "zqxw"); }

void BM_KeystrokeAfterStockMovement(benchmark::State& state) {
  application();
  OpenCell open;
  keystroke(open, "su");
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    moveStock(open, ++n);
    state.ResumeTiming();
    keystroke(open, n % 2 == 0 ? "sug" : "suga");
  }
}

// The baseline: the same list after the movement as it was read before.
void BM_SellableListAsBeforeAfterStockMovement(benchmark::State& state) {
  application();
  OpenCell open;
  keystroke(open, "su");
  auto& queries = open.open.graph.queries();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    moveStock(open, ++n);
    state.ResumeTiming();
    auto rows = app::runOnce(queries.items().items(""));
    std::erase_if(rows, [](const data::repositories::ItemStock& row) { return row.item.option1.has_value(); });
    benchmark::DoNotOptimize(rows);
  }
}

// The list as kept now, read after the movement without the cell around it.
void BM_SellableListNowAfterStockMovement(benchmark::State& state) {
  application();
  OpenCell open;
  keystroke(open, "su");
  auto sellable = open.open.graph.views().sellableItems();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    moveStock(open, ++n);
    state.ResumeTiming();
    benchmark::DoNotOptimize((*sellable->value().value())->size());
  }
}

BENCHMARK(BM_CellOpenCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KeystrokeCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KeystrokeWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KeystrokeWarmNoMatch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KeystrokeAfterStockMovement)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SellableListAsBeforeAfterStockMovement)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SellableListNowAfterStockMovement)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
