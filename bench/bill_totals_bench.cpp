// One keystroke in the bill discount box of a 100-line sale, timed where the
// user waits: from the key to the totals and payments blocks drawn again with
// the new total (the draft written, its tax preview worked out, both blocks
// rebuilt and painted). Cold runs make a new provider graph over the file and
// new blocks before the clock starts, so that the first keystroke pays for
// the first reads; warm runs type again in the same blocks. Beside each, the
// same draft change and preview with no widget: what the blocks add to it.
// Goal: a keystroke under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

#include <memory>
#include <stdexcept>
#include <functional>
#include <string>

#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/bill_totals.h"
#include "features/bill/rules/open_bills.h"
#include "features/bill/rules/row_rules.h"
#include "features/bill/page/bill_blocks.h"
#include "features/bill/page/bill_page_host.h"
#include "features/bill/page/bill_preview.h"
#include "l10n/areas/bench_bill_totals.h"
#include "open_screens.h"
#include "private_folder.h"
#include "raw_insert.h"

namespace {

using namespace tamvio;

constexpr int lineCount = 100;

QApplication& application() {
  static int argc = 1;
  static char name[] = "bill_totals_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* made = new QApplication(argc, argv);
  return *made;
}

// A GST shop with TDS on, a rate, a customer and two additional charges.
struct Shop {
  bench::PrivateFolder folder{"tamvio-bill-totals"};
  std::string path = folder.file("business.sqlite").string();

  Shop() {
    data::local::AppDatabase database(path);
    sqlite3* db = database.connection().handle();
    std::string business =
        "INSERT INTO business (id, name, gst_mode, state_code, tax_settings, transaction_settings) VALUES ('";
    business += data::repositories::testing::reportBusinessId;
    business +=
        "', 'Shop', 'regular', '27', '{\"tds\": true}', "
        "'{\"charges\": {\"on\": true, \"list\": [{\"name\": \"Making\", \"on\": true, \"kind\": "
        "\"percent\"}, {\"name\": \"Packing\", \"on\": true}]}}')";
    bench::exec(db, business.c_str());
    bench::exec(db, "INSERT INTO tax_rates (id, label, rate_bp) VALUES ('t5', 'GST 5', 500), ('t18', 'GST 18', 1800)");
    bench::exec(db, "INSERT INTO tds_tcs_rates (id, kind, name, rate_milli_pct) VALUES ('r1', 'tds', 'Contracts', 1000)");
    bench::exec(db, "INSERT INTO parties (id, name) VALUES ('party', 'Ravi Traders')");
  }
  static Shop& once() {
    static Shop built;
    return built;
  }
};

// What the page does for its blocks: the preview once per touch, then the rebuilds.
class Host : public features::billpage::BillPageHost {
public:
  explicit Host(app::PageContext& context) : context_(context) {}
  app::PageContext& context() override { return context_; }
  features::billpage::OpenBills& bills() override { return bills_; }
  features::billpage::BillDraft* draft() override { return bills_.active(); }
  void touch() override {
    auto* active = bills_.active();
    active->keepEmptyRow();
    preview_ = features::billpage::billPreview(context_.graph, *active,
                                               l10n::BenchBillTotalsTexts::of(context_.texts()).shippingPacking());
    for (auto* block : blocks) block->rebuild();
  }
  const domain::tax::InvoiceResult* preview() const override { return preview_ ? &*preview_ : nullptr; }
  features::billpage::RowContext rowContext() override { return {}; }
  std::optional<std::string> shownNumber() const override { return "1"; }
  void loadNumber() override {}
  bool saving() const override { return false; }
  void setSaving(bool) override {}
  bool shown() const override { return true; }
  bool marginsShown() const override { return false; }  // measured without the margin displays

  std::vector<features::billpage::BillBlock*> blocks;

private:
  app::PageContext& context_;
  features::billpage::OpenBills bills_;
  std::optional<domain::tax::InvoiceResult> preview_;
};

// A sale of 100 lines to the customer, with TDS at 1 % chosen.
struct OpenBill : bench::OpenScreens {
  OpenBill() : OpenScreens({"sales", "settings", "owner"}, Shop::once().path, 1776234600000, "2026-04-15"), host(context) {
    auto& draft = host.bills().open(true, domain::documents::DocumentKind::sale, std::string("party"));
    draft.rows.clear();
    for (int n = 0; n < lineCount; ++n) {
      auto row = std::make_unique<features::billpage::BillRow>();
      row->typedName = "Line " + std::to_string(n);
      row->productText = row->typedName;
      row->qtyMilli = 1000 + n * 250;
      row->pricePaise = 10000 + n * 37;
      row->taxRateBp = n % 2 == 0 ? 500 : 1800;
      draft.rows.push_back(std::move(row));
    }
    draft.withholdRateId = "r1";
    draft.withholdMilliPct = 1000;
  }
  Host host;
};

// The two blocks beside each other as the page shows them, drawn once.
struct Drawn {
  explicit Drawn(OpenBill& open) {
    auto* across = new QHBoxLayout(&page);
    payments = features::billpage::makePaymentsBlock(open.host, &page);
    totals = features::billpage::makeTotalsBlock(open.host, &page);
    across->addWidget(payments, 1);
    across->addWidget(totals);
    open.host.blocks = {payments, totals};
    page.resize(1280, 600);
    page.show();
    open.host.touch();
    benchmark::DoNotOptimize(page.grab());
    if (open.host.preview() == nullptr || open.host.draft()->filled().size() != lineCount) {
      throw std::logic_error("no preview of the bill");
    }
    field = page.findChild<QLineEdit*>("bp-discount-pct");
    if (field == nullptr) throw std::logic_error("no discount box");
    field->setFocus();
  }
  QWidget page;
  features::billpage::BillBlock* payments = nullptr;
  features::billpage::BillBlock* totals = nullptr;
  QLineEdit* field = nullptr;
};

// One key typed as the user types it, then the blocks painted.
void keystroke(Drawn& drawn, int n) {
  if (drawn.field->text().size() >= 2) drawn.field->clear();
  QTest::keyClick(drawn.field, static_cast<char>('1' + n % 9));
  benchmark::DoNotOptimize(drawn.page.grab());
}

// The same change to the draft and its preview, without any widget.
void draftOnly(OpenBill& open, int n) {
  auto& draft = *open.host.draft();
  if (draft.billDiscountPctText.size() >= 2) draft.billDiscountPctText.clear();
  draft.billDiscountPctText += static_cast<char>('1' + n % 9);
  draft.billDiscount = features::billpage::billDiscountOf(draft.billDiscountPctText, true);
  draft.keepEmptyRow();
  const auto preview = features::billpage::billPreview(
      open.graph, draft, l10n::BenchBillTotalsTexts::of(open.context.texts()).shippingPacking());
  if (!preview || preview->totalPaise <= 0) throw std::logic_error("no preview of the bill");
  benchmark::DoNotOptimize(preview);
}

// Each run opens the file afresh and readies the bill (`ready`, untimed) before the clock starts.
void cold(benchmark::State& state, const std::function<void(OpenBill&, int)>& work,
          const std::function<void(OpenBill&)>& ready) {
  application();
  Shop::once();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<OpenBill>();
    ready(*open);
    state.ResumeTiming();
    work(*open, n++);
    state.PauseTiming();
    open.reset();
    state.ResumeTiming();
  }
}

void KeystrokeCold(benchmark::State& state) {
  std::unique_ptr<Drawn> drawn;
  cold(
      state,
      [&](OpenBill&, int n) {
        keystroke(*drawn, n);
        state.PauseTiming();
        drawn.reset();  // the blocks go before their bill
        state.ResumeTiming();
      },
      [&](OpenBill& open) { drawn = std::make_unique<Drawn>(open); });
}

void KeystrokeWarm(benchmark::State& state) {
  application();
  OpenBill open;
  Drawn drawn(open);
  int n = 0;
  keystroke(drawn, n++);
  for (auto _ : state) keystroke(drawn, n++);
}

void DraftOnlyCold(benchmark::State& state) {
  // The first preview as the blocks' first drawing makes it.
  cold(state, draftOnly, [](OpenBill& open) { open.host.touch(); });
}

void DraftOnlyWarm(benchmark::State& state) {
  application();
  OpenBill open;
  int n = 0;
  draftOnly(open, n++);
  for (auto _ : state) draftOnly(open, n++);
}

}  // namespace

BENCHMARK(KeystrokeCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(KeystrokeWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DraftOnlyCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DraftOnlyWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
