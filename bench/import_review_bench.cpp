// The sheet import's review list over a checked sheet of 10^4 product rows
// (one in ten with a problem, one in twenty already in the books), in a list
// set up as the page's (its view settings, the application's theme and
// style sheet, the rows' icons and muted colour) at 900 by 420: one page of
// scrolling by the scroll bar to the frame drawn.
// Cold runs scroll a list just filled (the first scroll after the check);
// warm runs keep scrolling the same one. Beside it, the baseline: the same
// rows' finished texts, icons and colours held in a plain item model in the
// same view, the floor that making each row's texts as it comes into view
// adds to. Goal: a frame under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>

#include <memory>
#include <optional>
#include <string>

#include "ui/theme/app_theme.h"
#include "core/text.h"
#include "domain/import/import_rules.h"
#include "features/import/import_rows_model.h"
#include "features/import/import_state.h"
#include "l10n/areas/import.h"
#include "ui/icon_glyph.h"

namespace {

using namespace tamvio;

constexpr int kRows = 10000;

QApplication& application() {
  static int argc = 1;
  static char name[] = "import_review_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* made = [] {
    auto* application = new QApplication(argc, argv);
    // The style sheet pads every row and draws it through the style sheet's style: as the page's.
    ui::theme::AppTheme::light(ui::theme::AppLook::royal).applyTo(*application);
    return application;
  }();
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
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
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
  // Rows in one frame: the style sheet's padding shows in it.
  double rowsInFrame() const { return view->viewport()->height() / static_cast<double>(view->sizeHintForRow(0)); }
};

// The page's icons and muted colour.
features::import::ImportRowsModel::Look look() {
  const QPalette palette = QApplication::palette();
  return {ui::glyphIcon("error", QColor(0xB3, 0x26, 0x1E)), ui::glyphIcon("check_circle", palette.color(QPalette::Highlight)),
          ui::glyphIcon("sync_alt", QColor(0xB2, 0x6A, 0x00)), palette.color(QPalette::Disabled, QPalette::Text)};
}

std::unique_ptr<features::import::ImportRowsModel> rowsModel() {
  auto model = std::make_unique<features::import::ImportRowsModel>();
  model->show(&l10n::ImportTexts::of(texts()), checked().kind, checked().shownOrder(), false, look());
  return model;
}

// The same display, decoration and foreground the rows model gives, made up front.
std::unique_ptr<QStandardItemModel> plainModel() {
  const auto rows = rowsModel();
  auto model = std::make_unique<QStandardItemModel>(rows->rowCount(), 1);
  for (int i = 0; i < rows->rowCount(); ++i) {
    const QModelIndex from = rows->index(i, 0);
    auto* item = new QStandardItem(from.data(Qt::DisplayRole).toString());
    if (const QVariant icon = from.data(Qt::DecorationRole); icon.isValid()) item->setIcon(icon.value<QIcon>());
    if (const QVariant colour = from.data(Qt::ForegroundRole); colour.isValid()) {
      item->setForeground(colour.value<QColor>());
    }
    model->setItem(i, 0, item);
  }
  return model;
}

void ReviewScrollCold(benchmark::State& state) {
  application();
  checked();
  // The last run's list is taken down with the timing paused: only the scroll is timed.
  std::optional<Review> review;
  decltype(rowsModel()) model;
  for (auto _ : state) {
    state.PauseTiming();
    review.reset();
    model = rowsModel();
    review.emplace(model.get());
    state.ResumeTiming();
    review->scrollPage();
  }
  state.counters["rows_in_frame"] = review->rowsInFrame();
  review.reset();  // after the loop: outside the timing
}

void ReviewScrollWarm(benchmark::State& state) {
  application();
  auto model = rowsModel();
  Review review(model.get());
  review.scrollPage();
  for (auto _ : state) review.scrollPage();
  state.counters["rows_in_frame"] = review.rowsInFrame();
}

void PlainScrollCold(benchmark::State& state) {
  application();
  checked();
  // The last run's list is taken down with the timing paused: only the scroll is timed.
  std::optional<Review> review;
  decltype(plainModel()) model;
  for (auto _ : state) {
    state.PauseTiming();
    review.reset();
    model = plainModel();
    review.emplace(model.get());
    state.ResumeTiming();
    review->scrollPage();
  }
  state.counters["rows_in_frame"] = review->rowsInFrame();
  review.reset();  // after the loop: outside the timing
}

void PlainScrollWarm(benchmark::State& state) {
  application();
  auto model = plainModel();
  Review review(model.get());
  review.scrollPage();
  for (auto _ : state) review.scrollPage();
  state.counters["rows_in_frame"] = review.rowsInFrame();
}

}  // namespace

BENCHMARK(ReviewScrollCold)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ReviewScrollWarm)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(PlainScrollCold)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(PlainScrollWarm)->Unit(benchmark::kMillisecond)->Iterations(50);
