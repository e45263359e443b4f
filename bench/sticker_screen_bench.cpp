// 650 price stickers printed from the barcode screen, on a business file of
// 650 products (each with a barcode, half EAN-13 and half Code 128, one name
// in three in Devanagari), every product ticked for one label: from pressing
// Preview to the preview dialog shown with the stickers' PDF drawn in it, as
// the shop owner waits for it. The products are ticked before the clock
// starts. The first press in a fresh process (fontconfig and every face
// loaded for it) is reported apart; cold runs open the business afresh
// (a new provider graph, so its fonts are loaded again) and press once;
// warm runs press again on the same screen. The baseline builds the PDF of
// the very same 650 stickers, in the same layout, barcode size and shop
// name, straight with StickerPdf::build: what the screen, the pool thread
// and the preview add is the difference. Run a "FirstInProcess" case alone
// (--benchmark_filter) for a truly fresh process. The goal is under 2 s.
// The screen's figure is its "preview_ms" counter: the Time column also holds
// closing the dialog and the screen taking a press again.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "data/labels/sticker_pdf.h"
#include "domain/barcode/ean13.h"
#include "features/items/barcode_screen.h"
#include "features/items/sticker_printing.h"
#include "open_screens.h"
#include "raw_insert.h"

namespace {

using namespace tamvio;
using bench::median;
using bench::millisSince;

constexpr int kProducts = 650;
constexpr std::int64_t kNow = 1776234600000;  // 2026-04-15
const char* const kToday = "2026-04-15";

// The products written once per run into a file of their own.
struct StickerShop {
  bench::PrivateFolder folder{"tamvio-sticker-shop"};
  std::string path = folder.file("business.sqlite").string();

  StickerShop() {
    data::local::AppDatabase database(path);
    sqlite3* db = database.connection().handle();
    bench::exec(db, "BEGIN");
    bench::Insert business(db,
                           "INSERT INTO business (id, name, state_code, gst_mode) VALUES (?, 'Asha Stores', '27', "
                           "'regular')");
    business.text(1, data::repositories::testing::reportBusinessId).run();
    bench::exec(db, "INSERT INTO tax_rates (id, label, rate_bp) VALUES ('t18', 'GST 18', 1800)");
    bench::Insert item(db,
                       "INSERT INTO items (id, name, tax_rate_id, track_stock, sale_price_paise, mrp_paise, barcode) "
                       "VALUES (?, ?, 't18', 1, ?, ?, ?)");
    for (int n = 0; n < kProducts; ++n) {
      const std::string name =
          std::string(n % 3 == 0 ? "बासमती चावल 5 kg " : "Sunflower oil 1 L ") + std::to_string(n + 1);
      const std::int64_t price = 4999 + 37 * n;
      item.text(1, bench::idOf("itm", n)).text(2, name).integer(3, price).integer(4, price + 500);
      item.text(5, n % 2 == 0 ? domain::barcode::Ean13::inStore("A", n + 1) : "SKU-" + std::to_string(10000 + n));
      item.run();
    }
    bench::exec(db, "COMMIT");
  }
  static StickerShop& once() {
    static StickerShop built;
    return built;
  }
};

// The business opened, the barcode screen drawn at a desktop size with every
// product ticked for one label, as the user leaves it before pressing Preview.
struct Open {
  bench::DeferredRecomputes recomputes;
  bench::OpenScreens screens{{"owner", "items", "stock"}, StickerShop::once().path, kNow, kToday,
                             recomputes.later()};
  std::unique_ptr<features::items::BarcodeGeneratorScreen> screen;

  Open() {
    screen = std::make_unique<features::items::BarcodeGeneratorScreen>(screens.context, &features::items::previewStickers);
    screen->resize(1100, 800);
    screen->show();
    recomputes.settle();
    auto* list = screen->findChild<QListView*>("bg-products");
    // Space on each product, as the user ticks them one by one.
    for (int row = 0; row < list->model()->rowCount(); ++row) {
      list->setCurrentIndex(list->model()->index(row, 0));
      QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
      QCoreApplication::sendEvent(list, &space);
    }
    recomputes.settle();
  }
  QDialog* shownPreview() const {
    for (auto* dialog : screen->findChildren<QDialog*>("pdf-preview-dialog")) {
      if (dialog->isVisible()) return dialog;
    }
    return nullptr;
  }
};

// Preview pressed, until its dialog is up with the PDF drawn; then closed,
// and left until the screen takes a press again.
double pressPreview(Open& open) {
  auto* button = open.screen->findChild<QPushButton*>("bg-preview");
  const auto start = std::chrono::steady_clock::now();
  button->click();
  QDialog* dialog = nullptr;
  while ((dialog = open.shownPreview()) == nullptr) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  dialog->repaint();
  const double taken = millisSince(start);
  dialog->reject();
  while (!button->isEnabled() || open.shownPreview() != nullptr) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return taken;
}

bool allTicked(benchmark::State& state, const Open& open) {
  const auto labels = open.screen->stickers().size();
  state.counters["stickers"] = static_cast<double>(labels);
  if (labels == kProducts) return true;
  state.SkipWithError("not every product was ticked for one label");
  return false;
}

// A fresh business for each press; only the first of a process meets fontconfig unprepared.
void screenCold(benchmark::State& state) {
  bench::screenApplication();
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<Open>();
    if (!allTicked(state, *open)) return;
    state.ResumeTiming();
    times.push_back(pressPreview(*open));
    state.PauseTiming();
    open.reset();
    state.ResumeTiming();
  }
  state.counters["preview_ms"] = median(times);
}
// Registered first so that it runs first, once.
BENCHMARK(screenCold)->Name("screenFirstInProcess")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(screenCold)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void screenWarm(benchmark::State& state) {
  bench::screenApplication();
  Open open;
  if (!allTicked(state, open)) return;
  pressPreview(open);
  std::vector<double> times;
  for (auto _ : state) times.push_back(pressPreview(open));
  state.counters["preview_ms"] = median(times);
}
BENCHMARK(screenWarm)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stickers and the choice the screen hands to its preview, taken once.
struct SameWork {
  std::vector<data::labels::Sticker> stickers;
  features::items::StickerChoice choice;
  data::labels::StickerOptions options;

  static const SameWork& once() {
    static const SameWork made = [] {
      bench::screenApplication();
      Open open;
      SameWork work{open.screen->stickers(), features::items::storedStickerChoice(open.screens.preferences), {}};
      work.options = {.start = work.choice.start};
      if (const auto business = open.screens.graph.activeBusiness()) work.options.shop = business->name;
      return work;
    }();
    return made;
  }
  std::string build(const print::Fonts& fonts) const {
    return data::labels::StickerPdf::build(fonts, stickers, choice.size, choice.layout(), options);
  }
};

void baselineCold(benchmark::State& state) {
  const SameWork& work = SameWork::once();
  for (auto _ : state) {
    const print::Fonts fonts;
    benchmark::DoNotOptimize(work.build(fonts));
  }
  state.counters["stickers"] = static_cast<double>(work.stickers.size());
}
BENCHMARK(baselineCold)->Name("baselineFirstInProcess")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(baselineCold)->Iterations(5)->Unit(benchmark::kMillisecond);

void baselineWarm(benchmark::State& state) {
  const SameWork& work = SameWork::once();
  const print::Fonts fonts;
  work.build(fonts);
  for (auto _ : state) benchmark::DoNotOptimize(work.build(fonts));
  state.counters["stickers"] = static_cast<double>(work.stickers.size());
}
BENCHMARK(baselineWarm)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
