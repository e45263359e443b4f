// The sheet import's review list over a checked sheet of 10^4 product rows
// (one in ten with a problem, one in twenty already in the books), in the
// page's list view at 900 by 420: one page of scrolling to the frame drawn.
// Cold runs scroll a list just filled (the first scroll after the check);
// warm runs keep scrolling the same one. Beside it, the same rows' finished
// texts in a plain string list in the same view: the floor that making each
// row's texts as it comes into view adds to. Goal: a frame under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

#include <memory>
#include <string>

#include "core/text.h"
#include "domain/import/import_rules.h"
#include "features/import/import_rows_model.h"
#include "features/import/import_state.h"
#include "l10n/app_localizations.h"

namespace {

using namespace tamvio;

constexpr int kRows = 10000;

QApplication& application() {
  static int argc = 1;
  static char name[] = "import_review_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* made = new QApplication(argc, argv);
  return *made;
}

const l10n::AppLocalizations& texts() {
  static const auto made = l10n::localizationsFor("en");
  return *made;
}

// The sheet checked once per run.
const features::import::ImportState& checked() {
  static const features::import::ImportState state = [] {
    features::import::ImportState made;
    domain::import::SheetRows rows{{"Name", "Sale price", "Stock", "Barcode"}};
    domain::import::ImportContext context;
    for (int i = 0; i < kRows; ++i) {
      const std::string name = "Product number " + std::to_string(i);
      rows.push_back({name, i % 10 == 3 ? "abc" : std::to_string(10 + i % 500) + ".50", std::to_string(i % 40),
                      std::to_string(8900000000000LL + i)});
      if (i % 20 == 7) context.idsByName[core::lowerCase(name)] = "item-" + std::to_string(i);
    }
    made.read(std::move(rows), "products.csv", std::move(context));
    return made;
  }();
  return state;
}

struct Review {
  std::unique_ptr<QListView> view = std::make_unique<QListView>();

  explicit Review(QAbstractItemModel* model) {
    view->setUniformItemSizes(true);
    view->setWordWrap(false);
    view->setModel(model);
    view->resize(900, 420);
    view->show();
    QApplication::processEvents();
  }
  void scrollPage() {
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
    benchmark::DoNotOptimize(view->viewport()->grab());
  }
};

std::unique_ptr<features::import::ImportRowsModel> rowsModel() {
  auto model = std::make_unique<features::import::ImportRowsModel>();
  const QIcon icon = QIcon();
  model->show(&texts(), checked().kind, checked().shownOrder(), false, {icon, icon, icon, QColor(Qt::gray)});
  return model;
}

std::unique_ptr<QStringListModel> plainModel() {
  QStringList lines;
  for (const auto* row : checked().shownOrder()) {
    lines << QString::fromStdString(features::import::rowTitle(texts(), *row) + "\n" +
                                    features::import::rowDetail(texts(), checked().kind, *row));
  }
  return std::make_unique<QStringListModel>(lines);
}

void ReviewScrollCold(benchmark::State& state) {
  application();
  checked();
  for (auto _ : state) {
    state.PauseTiming();
    auto model = rowsModel();
    Review review(model.get());
    state.ResumeTiming();
    review.scrollPage();
  }
}

void ReviewScrollWarm(benchmark::State& state) {
  application();
  auto model = rowsModel();
  Review review(model.get());
  review.scrollPage();
  for (auto _ : state) review.scrollPage();
}

void PlainScrollCold(benchmark::State& state) {
  application();
  checked();
  for (auto _ : state) {
    state.PauseTiming();
    auto model = plainModel();
    Review review(model.get());
    state.ResumeTiming();
    review.scrollPage();
  }
}

void PlainScrollWarm(benchmark::State& state) {
  application();
  auto model = plainModel();
  Review review(model.get());
  review.scrollPage();
  for (auto _ : state) review.scrollPage();
}

}  // namespace

BENCHMARK(ReviewScrollCold)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ReviewScrollWarm)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(PlainScrollCold)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(PlainScrollWarm)->Unit(benchmark::kMillisecond)->Iterations(50);
