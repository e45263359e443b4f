/*
 * Shows a header with a period menu above five chart cards, fed by four live queries; the trade
 * rows serve two of the cards. Choosing a period drops the subscriptions, empties the stored rows
 * and subscribes again for the new range. Query callbacks store their rows and ask for a refresh,
 * which rebuilds the view from the rows and redraws the cards whose figures differ from the view
 * before. The flag subscribing_ holds back those requests while several queries answer in a row,
 * and hidden_ tells the queries whether the view is being watched. The header is written last,
 * since it reads the new sales total.
 */
#include "features/shell/home/home_dashboard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "core/date_text.h"
#include "core/int_math.h"
#include "core/money.h"
#include "data/repositories/home_reads.h"
#include "data/repositories/queries.h"
#include "features/shell/home/dashboard_figures.h"
#include "features/shell/home/home_widgets.h"
#include "l10n/areas/shell_home.h"
#include "l10n/date_texts.h"
#include "ui/charts/chart_scale.h"
#include "ui/qt_text.h"

namespace tamvio::features::home {

namespace {

namespace charts = ui::charts;
namespace repos = data::repositories;

// With a fixed height, the height of the grid follows from its number of rows alone.
constexpr int cardHeight = 300;
constexpr int cardGap = 12;

// Meaningful colours: sales and cash green, purchases and UPI blue, bank
// teal, not paid yet red.
const QColor salesGreen(0x2E9E6B);
const QColor purchasesBlue(0x3F6FD8);
const QColor bankTeal(0x2BB3C0);
const QColor unpaidRed(0xE5533D);

// Five cards laid out by the width: three then two from 1100, two a row
// from 700, else one a row; every card 300 high, 12 apart.
class CardsLayout : public QLayout {
public:
  explicit CardsLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
  // QLayout leaves the items of a subclass to that subclass. Deleting an item does not delete its
  // card, which is a child widget of the grid.
  ~CardsLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }
  void addItem(QLayoutItem* item) override { items_.push_back(item); }
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override {
    return index >= 0 && index < count() ? items_[std::size_t(index)] : nullptr;
  }
  // Qt walks a layout until it gets a null item, so an index out of range must give null. The
  // destructor's loop ends the same way.
  QLayoutItem* takeAt(int index) override {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[std::size_t(index)];
    items_.erase(items_.begin() + index);
    return item;
  }
  QSize sizeHint() const override { return QSize(1100, heightForWidth(1100)); }
  // A minimum width of 0 lets the window shrink to fewer cards a row. The height is taken at the
  // current width, or at 1100 before the first geometry is set, so that the rows are not squeezed.
  QSize minimumSize() const override { return QSize(0, heightForWidth(geometry().width() > 0 ? geometry().width() : 1100)); }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  // Makes the parent layout ask for the height at the width it gives; without it, extra rows in a
  // narrow window would get no room.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const auto rects = place(width);
    // QRect's bottom is the last row of pixels inside, hence the 1. Five cards at 1100 wide take
    // two rows: the last bottom is 611 and the height 612, which is 300 + 12 + 300.
    return rects.empty() ? 0 : rects.back().bottom() + 1;
  }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    const auto rects = place(rect.width());
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->setGeometry(rects[i].translated(rect.topLeft()));
  }

  // The rectangles of the cards at a width, from the top left.
  std::vector<QRect> place(int width) const {
    std::vector<QRect> rects;
    int x = 0, y = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const int perRow = width >= 1100 ? (i < 3 ? 3 : 2) : width >= 700 ? 2 : 1;
      // At 1100 the first three cards are (1100 - 24) / 3 = 358 wide and the last two (1100 - 12)
      // / 2 = 544. Integer division rounds down, so a row never grows wider than the window.
      const int cardWidth = (width - cardGap * (perRow - 1)) / perRow;
      // At 700 the second card starts at 356 and ends at exactly 700, so it stays; the third would
      // start at 712 and wraps. The test of x keeps the first card of a row from wrapping again.
      if (x > 0 && x + cardWidth > width) {
        x = 0;
        y += cardHeight + cardGap;
      }
      rects.emplace_back(x, y, cardWidth, cardHeight);
      x += cardWidth + cardGap;
      // Wide windows break the row after the third card.
      if (width >= 1100 && i == 2) x = width + 1;
    }
    return rects;
  }

private:
  std::vector<QLayoutItem*> items_;
};

QIcon calendarIcon(const QColor& colour) {
  QPixmap pixmap(18, 18);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour, 1.6));
  painter.drawRoundedRect(QRectF(2.5, 3.5, 13, 12), 2, 2);
  painter.drawLine(QPointF(2.5, 7.5), QPointF(15.5, 7.5));
  painter.drawLine(QPointF(6, 1.5), QPointF(6, 4.5));
  painter.drawLine(QPointF(12, 1.5), QPointF(12, 4.5));
  return QIcon(pixmap);
}

}  // namespace

// An empty optional means the query has not answered yet, while an empty vector is an answer
// without rows; allLoaded rests on that difference. The query callbacks hold references to these
// members, so the struct must stay at one address while subscriptions live: it is emptied by
// assignment, never replaced.
struct HomeDashboard::Rows {
  std::optional<std::vector<repos::DailyTradeRow>> trade;
  std::optional<std::vector<repos::SalesByRow>> categories;
  std::optional<std::vector<repos::HowPaidRow>> howPaid;
  std::optional<std::vector<repos::SalesByRow>> products;
};

// The two arrays run in step: an index names the same card in both, and refresh uses these fixed
// places. A change of order must be made here, in the keys of the constructor and in refresh.
struct HomeDashboard::Cards {
  // In order: trade, categories, trend, how paid, products.
  std::array<charts::ChartCard*, 5> cards{};
  std::array<charts::ChartGrow*, 5> growth{};
};

// The source needs its texts and queries set, as both are dereferenced without a test. The texts
// are already read for dates_, which works because source_ is declared before it and so is
// initialised first.
HomeDashboard::HomeDashboard(DashboardSource source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), dates_(source_.texts->localeName()), rows_(std::make_unique<Rows>()),
      cards_(std::make_unique<Cards>()) {
  const auto& texts = *source_.texts;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(cardGap);

  auto* header = new QHBoxLayout;
  header->setSpacing(0);
  title_ = new QLabel(ui::qtext(texts.yourBusiness()), this);
  title_->setObjectName("dash-title");
  title_->setTextFormat(Qt::PlainText);
  title_->setProperty("textStyle", "titleLarge");  // sized by the theme, with the text scale
  range_ = new QLabel(this);
  range_->setObjectName("dash-range");
  range_->setTextFormat(Qt::PlainText);
  range_->setProperty("textStyle", "bodyMedium");
  QPalette muted = range_->palette();
  muted.setColor(QPalette::WindowText, source_.palette.onSurfaceVariant);
  range_->setPalette(muted);
  range_->setWordWrap(true);  // a narrow window wraps the dates rather than pushing the period button out
  titleBox_ = new QBoxLayout(QBoxLayout::LeftToRight);
  titleBox_->setSpacing(12);
  titleBox_->addWidget(title_, 0, Qt::AlignBottom);
  // The stretch gives the spare width to the dates, so they wrap before the title has to give way.
  titleBox_->addWidget(range_, 1, Qt::AlignBottom);
  header->addLayout(titleBox_, 1);

  periodButton_ = new QToolButton(this);
  periodButton_->setObjectName("dash-period");
  periodButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  periodButton_->setPopupMode(QToolButton::InstantPopup);
  periodButton_->setIcon(calendarIcon(source_.palette.onSurfaceVariant));
  // A bordered box with the arrow inside its right padding, in the card text colour.
  periodButton_->setStyleSheet(
      QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 10px; padding: 6px 26px 6px 10px; "
                     "color: %2; background: transparent; }"
                     "QToolButton::menu-indicator { subcontrol-origin: padding; subcontrol-position: right center; "
                     "right: 8px; }")
          .arg(source_.palette.outlineVariant.name(), source_.palette.onSurface.name()));
  auto* menu = new QMenu(periodButton_);
  menu->setObjectName("dash-period-menu");
  menu->setStyleSheet(QStringLiteral("QMenu::item { padding: 14px 28px 14px 28px; }"));
  for (const DashPeriod each : allDashPeriods) {
    QAction* action = menu->addAction(ui::qtext(dashPeriodLabel(texts, each)));
    // refreshHeader finds the entry to tick by this object name, so the prefix must be the same in
    // both places.
    action->setObjectName(QStringLiteral("dash-") + ui::qtext(dashPeriodName(each)));
    action->setCheckable(true);
    QObject::connect(action, &QAction::triggered, this, [this, each] { choosePeriod(each); });
  }
  periodButton_->setMenu(menu);
  header->addWidget(periodButton_, 0, Qt::AlignVCenter);
  column->addLayout(header);

  auto* grid = new QWidget(this);
  grid->setObjectName("dash-cards");
  auto* cardsLayout = new CardsLayout(grid);
  static constexpr std::array<const char*, 5> keys{"chart-trade", "chart-categories", "chart-trend", "chart-paid",
                                                  "chart-products"};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The growth starts without a chart; the refresh at the end of subscribe puts the first one
    // in. Its identity ends in "loading" here, because no query has answered.
    auto* growth = new charts::ChartGrow(nullptr, growthIdentity(), int(i), source_.motion);
    auto* card = new charts::ChartCard(growth, source_.palette, grid);
    card->setObjectName(keys[i]);
    cardsLayout->addWidget(card);
    cards_->cards[i] = card;
    cards_->growth[i] = growth;
  }
  column->addWidget(grid);
  column->addStretch(1);
  // Comes last because it ends in a refresh, which writes to the cards, the period button and its
  // menu.
  subscribe();
}

HomeDashboard::~HomeDashboard() = default;

void HomeDashboard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // At 599 the dates go below the title; at 600 they still stand beside it.
  const bool narrow = width() < 600;
  titleBox_->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  titleBox_->setSpacing(narrow ? 2 : 12);
}

void HomeDashboard::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  hidden_ = true;
}

void HomeDashboard::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The first show ends here, since the constructor has already subscribed and drawn. Later ones
  // go on only after a hide.
  if (!hidden_) return;
  hidden_ = false;
  const bool stale = std::any_of(subscriptions_.begin(), subscriptions_.end(),
                                 [](const repos::Subscription& subscription) { return subscription.stale(); });
  if (!stale) return;
  // Rows that arrive during the catch-up are stored without asking for a refresh each, and the one
  // call below draws them together.
  subscribing_ = true;
  for (repos::Subscription& subscription : subscriptions_) subscription.catchUp();
  subscribing_ = false;
  refresh();
}

void HomeDashboard::choosePeriod(DashPeriod period) {
  if (period == period_) return;
  period_ = period;
  subscribe();
}

// The text changes with the period and again once the four queries have answered. A later save
// leaves it as it was, so the charts keep their identity across ordinary updates.
QString HomeDashboard::growthIdentity() const {
  return ui::qtext(dashPeriodName(period_)) +
         (view_.allLoaded ? QStringLiteral("|loaded") : QStringLiteral("|loading"));
}

// Each query keys on the period's range; a failed or not yet answered query
// counts as no rows, so its card shows the empty text.
void HomeDashboard::subscribe() {
  // The old subscriptions go before the slots are emptied, because their callbacks write into
  // those same slots and would mix rows of the former period with the new one.
  subscriptions_.clear();
  *rows_ = Rows{};
  // Forces the next refresh to draw all five cards, even when the new period happens to have equal
  // figures, since its bucket labels may differ.
  drawn_ = false;
  view_.window = dashPeriod(period_, source_.today, source_.texts->localeName());
  view_.allLoaded = false;
  const std::string& from = view_.window.start;
  const std::string& to = view_.window.end;
  const repos::Queries& queries = *source_.queries;
  // The first rows arrive while subscribing: one refresh after all four.
  subscribing_ = true;
  // One lambda serves the four queries: the row type comes from the slot's optional. The slot is
  // captured by reference, so what is passed must outlive the subscription; the members of rows_
  // do.
  const auto subscribeTo = [this](const auto& live, auto& slot) {
    using Value = typename std::decay_t<decltype(slot)>::value_type;
    subscriptions_.push_back(live.subscribe(
        [this, &slot](const Value& rows) {
          slot = rows;
          if (!subscribing_) refreshSoon();
        },
        [](std::exception_ptr) {},  // a failed run keeps the last rows, none before the first
        repos::Pacing{.later = source_.later, .watched = [this] { return !hidden_; }, .owner = {}, .owned = false}));
  };
  subscribeTo(queries.home().dailyTrade(from, to, source_.scope), rows_->trade);
  subscribeTo(queries.home().salesBy(from, to, source_.scope), rows_->categories);
  subscribeTo(queries.home().howPaid(from, to, source_.scope), rows_->howPaid);
  // The last argument is what sets the products apart from the categories; both queries give the
  // same row type, so swapping the slots would still compile.
  subscribeTo(queries.home().salesBy(from, to, source_.scope, true), rows_->products);
  subscribing_ = false;
  // Draws at once with whatever has arrived; a query that has not answered is treated as having no
  // rows until its callback runs.
  refresh();
}

// The charts' runs after a save come one by one on the event loop: drawn
// once after the last of them rather than after each.
void HomeDashboard::refreshSoon() {
  if (!source_.later) {
    refresh();
    return;
  }
  // One queued refresh is enough, as it reads the stored rows when it runs: three answers before
  // then lead to a single redraw.
  if (refreshQueued_) return;
  refreshQueued_ = true;
  // The view may be destroyed before the event loop gets to this call, so it is held by a
  // QPointer, which turns null with it.
  source_.later([shown = QPointer<HomeDashboard>(this)] {
    if (!shown) return;
    // Cleared before the refresh, so that rows arriving from then on can queue another one.
    shown->refreshQueued_ = false;
    shown->refresh();
  });
}

// A save moves some of the figures: only the cards whose figures moved get
// a new chart (and a new legend only when its entries changed).
void HomeDashboard::refresh() {
  const auto& texts = *source_.texts;
  const auto& palette = source_.palette;
  // A full copy, taken before the fields are overwritten, as each card below compares its old
  // figures with the new.
  const DashboardView before = view_;
  view_.trade = tradeSeries(view_.window, rows_->trade.value_or(std::vector<repos::DailyTradeRow>{}));
  view_.slices = categorySlices(rows_->categories.value_or(std::vector<repos::SalesByRow>{}));
  view_.counters = howPaidByCounter(rows_->howPaid.value_or(std::vector<repos::HowPaidRow>{}));
  view_.products = rows_->products.value_or(std::vector<repos::SalesByRow>{});
  const TradeSeries& trade = view_.trade;
  // Either right is enough to show purchases. The answer decides the second bar, its legend entry
  // and the card's title together.
  view_.purchasesShown = std::any_of(source_.rights.begin(), source_.rights.end(),
                                     [](const std::string& right) { return right == "purchases" || right == "reports"; });
  view_.allLoaded = rows_->trade && rows_->categories && rows_->howPaid && rows_->products;
  const bool all = !drawn_ || before.purchasesShown != view_.purchasesShown;
  drawn_ = true;
  QStringList labels;
  // Labels follow the window, which changes in subscribe alone, and that also clears drawn_.
  // Charts kept by a later refresh therefore still have the right labels.
  for (const DashBucket& bucket : view_.window.buckets) labels << ui::qtext(bucket.label);
  const QString nothing = ui::qtext(texts.chartNothing());

  // Sales and purchases.
  if (all || before.trade != view_.trade) {
    std::vector<charts::BarSeries> series{{salesGreen, trade.sales}};
    std::vector<charts::LegendEntry> tradeLegend{{ui::qtext(texts.dashSales()), salesGreen}};
    if (view_.purchasesShown) {
      series.push_back({purchasesBlue, trade.purchases});
      tradeLegend.push_back({ui::qtext(texts.navPurchases()), purchasesBlue});
    }
    cards_->growth[0]->setChart(new charts::GroupedBars(labels, std::move(series), palette));
    cards_->cards[0]->setContent(ui::qtext(view_.purchasesShown ? texts.chartSalesPurchases() : texts.chartSales()),
                                 std::move(tradeLegend), trade.salesTotal == 0 && !trade.purchasesAny(), nothing);
  }

  // Categories.
  if (all || before.slices != view_.slices) {
    const std::vector<CategorySlice>& slices = view_.slices;
    std::vector<charts::DonutSlice> donut;
    std::vector<charts::LegendEntry> sliceLegend;
    std::int64_t sliceSum = 0;
    for (std::size_t i = 0; i < slices.size(); ++i) {
      // The name and colour of a slice share one index, so the legend stays in step with the ring.
      const QString name = ui::qtext(sliceLabel(texts, slices[i]));
      donut.push_back({slices[i].paise, charts::chartColour(i)});
      sliceLegend.push_back({name, charts::chartColour(i)});
      sliceSum = core::IntMath::add(sliceSum, slices[i].paise);
    }
    cards_->growth[1]->setChart(
        new charts::DonutChart(std::move(donut), ui::qtext(charts::shortRupees(sliceSum)), palette));
    cards_->cards[1]->setContent(ui::qtext(texts.chartByCategory()), std::move(sliceLegend), slices.empty(), nothing);
  }

  // The sales trend.
  if (all || before.trade.sales != view_.trade.sales) {
    // A save that moves purchases alone redraws the first card but leaves this one. As no bucket
    // is below 0, a total of 0 means that each bucket is 0, and the card shows its empty text.
    cards_->growth[2]->setChart(new charts::AreaChart(labels, trade.sales, salesGreen, palette));
    cards_->cards[2]->setContent(ui::qtext(texts.chartTrend()), {}, trade.salesTotal == 0, nothing);
  }

  // How customers paid, per counter.
  if (all || before.counters != view_.counters) {
    const std::vector<CounterPaid>& counters = view_.counters;
    std::vector<charts::StackedRow> paidRows;
    bool anyPaid = false;
    for (const CounterPaid& counter : counters) {
      paidRows.push_back({ui::qtext(counterLabel(texts, counter.counter, source_.seriesCode)),
                          {counter.sums.begin(), counter.sums.end()}});
      // Unpaid amounts count too, so a period with nothing but unpaid bills still draws its rows.
      anyPaid = anyPaid || counter.anyAmount();
    }
    // The colours must follow the order of the sums: cash, UPI, bank, not paid yet. The legend
    // below repeats that order.
    cards_->growth[3]->setChart(
        new charts::StackedRows(std::move(paidRows), {salesGreen, purchasesBlue, bankTeal, unpaidRed}, palette));
    cards_->cards[3]->setContent(ui::qtext(texts.chartHowPaid()),
                                 {{ui::qtext(texts.accountKindCash()), salesGreen},
                                  {ui::qtext(texts.upi()), purchasesBlue},
                                  {ui::qtext(texts.accountKindBank()), bankTeal},
                                  {ui::qtext(texts.notPaidYet()), unpaidRed}},
                                 !anyPaid, nothing);
  }

  // Best-selling products.
  if (all || before.products != view_.products) {
    const auto& products = view_.products;
    QStringList productNames;
    std::vector<std::int64_t> productAmounts;
    std::vector<charts::LegendEntry> productLegend;
    for (std::size_t i = 0; i < products.size(); ++i) {
      productNames << ui::qtext(products[i].name);
      productAmounts.push_back(products[i].paise);
      productLegend.push_back({ui::qtext(products[i].name), charts::chartColour(i)});
    }
    cards_->growth[4]->setChart(new charts::ColorColumns(productNames, std::move(productAmounts), palette));
    cards_->cards[4]->setContent(ui::qtext(texts.chartBestProducts()), std::move(productLegend), products.empty(),
                                 nothing);
  }

  // Set on all five, redrawn or not, so that a card whose figures stayed the same also moves from
  // loading to loaded.
  for (charts::ChartGrow* growth : cards_->growth) growth->setIdentity(growthIdentity());
  refreshHeader();
}

void HomeDashboard::refreshHeader() {
  const auto& texts = *source_.texts;
  const auto written = [&](const std::string& date) {
    return dates_.format(l10n::DatePattern::yearMonthDay, core::DateText::parse(date));
  };
  // This total is the sum of the floored buckets, so it matches the bars and the trend rather than
  // the plain net of the rows.
  range_->setText(ui::qtext(written(view_.window.start) + " – " + written(view_.window.end) + " · " +
                     texts.dashSales() + " " + core::Money(view_.trade.salesTotal).format(true)));
  periodButton_->setText(ui::qtext(dashPeriodLabel(texts, period_)));
  // Goes through the whole menu, so the tick of the former period is taken away as the new one is
  // set.
  for (QAction* action : periodButton_->menu()->actions()) {
    action->setChecked(action->objectName() ==
                       QStringLiteral("dash-") + ui::qtext(dashPeriodName(period_)));
  }
}

}  // namespace tamvio::features::home
