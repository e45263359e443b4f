#include "features/shell/home/home_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <chrono>

#include "app/providers/background_work.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/contrast.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "core/int_math.h"
#include "core/money.h"
#include "data/backup/backup_service.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/staff_commands.h"
#include "features/shell/home/home_dashboard.h"
#include "features/shell/home/home_widgets.h"
#include "features/shell/home/repeat_notice.h"
#include "features/shell/home/while_shown.h"
#include "l10n/areas/shell_home.h"
#include "l10n/date_texts.h"
#include "platform/preferences.h"
#include "ui/async_view.h"
#include "ui/elided_label.h"
#include "ui/empty_state.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::home {

namespace repo = data::repositories;

namespace {

// Colours that carry meaning, the same hue in every look (the theme's tones
// "positive" and "negative" give them the shade that reads on its page).
constexpr const char* getGreen = "positive";
constexpr const char* owedRed = "negative";

constexpr int deskTileWidth = 168;
constexpr int recentBillsShown = 50;

bool hasAny(const std::vector<std::string>& rights, std::initializer_list<std::string_view> wanted) {
  return std::any_of(rights.begin(), rights.end(), [&](const std::string& right) {
    return std::find(wanted.begin(), wanted.end(), right) != wanted.end();
  });
}

bool canWrite(app::ProviderGraph& graph) {
  const auto business = graph.activeBusiness();
  return business && business->canWrite;
}

void clear(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* old = item->widget()) {
      old->hide();
      old->deleteLater();
    } else if (QLayout* inner = item->layout()) {
      clear(inner);
    }
    delete item;
  }
}

std::string compact(std::int64_t paise) { return core::Money(paise).format(true); }

// A list row of a card: leading icon, title and subtitle, trailing widgets.
QHBoxLayout* iconRow(QWidget* card, const QString& icon, const char* tone, const QString& title,
                     const QString& subtitle) {
  auto* row = new QHBoxLayout;
  auto* glyph = ui::iconLabel(icon, 24, tone, card);
  row->addWidget(glyph, 0, Qt::AlignVCenter);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  auto* titleLabel = ui::plainLabel(title, {.style = "bodyLarge", .wraps = true}, card);
  titleLabel->setObjectName("card-title");
  words->addWidget(titleLabel);
  if (!subtitle.isEmpty()) {
    auto* sub = ui::plainLabel(subtitle, {.style = "bodySmall", .wraps = true}, card);
    sub->setObjectName("card-subtitle");
    ui::setTone(sub, "muted");
    words->addWidget(sub);
  }
  row->addLayout(words, 1);
  return row;
}

// A scrolling column with free space below its end.
QVBoxLayout* scrollingColumn(QWidget* owner, int bottomSpace, const char* name) {
  auto* outer = new QVBoxLayout(owner);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(owner);
  scroll->setObjectName(name);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(scroll);
  inner->setObjectName("home-column");
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(16, 16, 16, bottomSpace);
  column->setSpacing(12);
  scroll->setWidget(inner);
  outer->addWidget(scroll);
  return column;
}

// ---- The alert column

class Alerts : public QWidget {
public:
  Alerts(HomeContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (QVBoxLayout** slot : {&myDay_, &expiring_, &backup_, &readOnly_}) {
      *slot = new QVBoxLayout;
      (*slot)->setContentsMargins(0, 0, 0, 0);
    }
    column->addLayout(myDay_);
    column->addWidget(new RepeatNotice(context_, this));
    column->addLayout(expiring_);
    if (context_.versionBanner) {
      if (QWidget* banner = context_.versionBanner(this)) column->addWidget(banner);
    }
    column->addLayout(backup_);
    column->addLayout(readOnly_);
    app::ProviderGraph& graph = context_.graph;
    listenings_.push_back(graph.businessChanged.listen([this] { follow(); }));
    listenings_.push_back(graph.session().changed.listen([this] { refresh(); }));
    if (context_.background) {
      listenings_.push_back(context_.background->backupSettingsChanged.listen([this] { refreshBackup(); }));
    }
    follow();
  }

private:
  void follow() {
    views_->clear();
    staff_.reset();
    batches_.reset();
    try {
      app::LiveViews& views = context_.graph.views();
      staff_ = views.myStaff();
      views_->listen(staff_->changed, [this] { refreshMyDay(); });
      views_->listen(views.settingsChanged, [this] { followBatches(); });
    } catch (const app::NoBusinessOpen&) {
    }
    followBatches();
  }

  // The limit moves with the business's batch warning days.
  void followBatches() {
    batchListening_->clear();
    batches_.reset();
    try {
      app::LiveViews& views = context_.graph.views();
      const auto today = std::chrono::sys_days(core::DateText::parse(core::BusinessDate::today(context_.clock)));
      const std::string limit =
          core::DateText::of(today + std::chrono::days(views.productSettings().batchWarningDays()));
      batches_ = views.expiringBatches(limit);
      batchListening_->listen(batches_->changed, [this] { refreshBatches(); });
    } catch (const app::NoBusinessOpen&) {
    }
    refresh();
  }

  void refresh() {
    refreshMyDay();
    refreshBatches();
    refreshBackup();
    clear(readOnly_);
    if (context_.graph.activeBusiness() && !canWrite(context_.graph)) {
      auto* card = new ui::Card(this);
      card->setObjectName("read-only");
      tintCard(card, containerOf(this, primaryOf(this)));
      card->content()->addLayout(iconRow(card, "visibility", "primary", ui::qtext(context_.texts().readOnly()), {}));
      readOnly_->addWidget(card);
    }
  }

  void refreshMyDay() {
    clear(myDay_);
    if (!staff_ || !canWrite(context_.graph)) return;
    const auto& value = staff_->value().value();
    if (!value || !*value) return;
    const repo::StaffDayRow& row = **value;
    const l10n::ShellHomeTexts& texts = context_.texts();
    const auto& day = row.attendance;
    QString title = ui::qtext(texts.markYourDay());
    QColor badge(0x8A8A8A);
    if (day) {
      static const std::array<std::pair<const char*, QRgb>, 4> colours{
          {{"present", 0x2E7D32}, {"half_day", 0xEF6C00}, {"absent", 0xC62828}, {"leave", 0x1565C0}}};
      title = ui::qtext(day->status == "present"    ? texts.present()
                 : day->status == "half_day" ? texts.halfDay()
                 : day->status == "absent"   ? texts.absent()
                 : day->status == "leave"    ? texts.leaveDay()
                                             : texts.notMarked());
      for (const auto& [status, colour] : colours) {
        if (day->status == status) badge = QColor(colour);
      }
    }
    QStringList times;
    if (day && day->inTime) times << ui::qtext(texts.inAt(*day->inTime));
    if (day && day->outTime) times << ui::qtext(texts.outAt(*day->outTime));
    auto* card = new ui::Card(this);
    card->setObjectName("my-day");
    auto* line = iconRow(card, "badge", nullptr, title, times.join(" · "));
    static_cast<QLabel*>(line->itemAt(0)->widget())->setStyleSheet(
        QStringLiteral("font-family: 'Material Icons'; font-size: 24px; color: %1;").arg(badge.name()));
    const std::string staffId = row.staff.id;
    const auto mark = [this, staffId](bool in) {
      try {
        const auto repository = context_.graph.repository();
        in ? repository->staff().clockIn(staffId) : repository->staff().clockOut(staffId);
      } catch (...) {
        ui::showError(this, context_.texts(), std::current_exception());
      }
    };
    if (!day || !day->inTime) {
      auto* in = new QPushButton(ui::qtext(texts.imIn()), card);
      in->setObjectName("im-in");
      QObject::connect(in, &QPushButton::clicked, this, [mark] { mark(true); });
      line->addWidget(in);
    } else if (!day->outTime) {
      auto* out = new QPushButton(ui::qtext(texts.imOut()), card);
      out->setObjectName("im-out");
      out->setProperty("kind", "outlined");
      QObject::connect(out, &QPushButton::clicked, this, [mark] { mark(false); });
      line->addWidget(out);
    }
    card->content()->addLayout(line);
    myDay_->addWidget(card);
  }

  void refreshBatches() {
    clear(expiring_);
    if (!batches_ || !hasAny(context_.graph.rights(), {"stock", "reports"})) return;
    const auto& value = batches_->value().value();
    if (!value || value->empty()) return;
    const l10n::ShellHomeTexts& texts = context_.texts();
    QStringList firstThree;
    for (std::size_t i = 0; i < value->size() && i < 3; ++i) {
      firstThree << ui::qtext((*value)[i].itemName + " " + (*value)[i].batch.number);
    }
    auto* card = new TapCard([this] { context_.router().push("/reports/expiring"); }, this);
    card->setObjectName("expiring-batches");
    tintCard(card, containerOf(this, errorOf(this)));
    auto* line = iconRow(card, "event_busy", "error", ui::qtext(texts.batchesExpireSoon(std::int64_t(value->size()))),
                         firstThree.join(", "));
    line->addWidget(ui::iconLabel("chevron_right", 22, "muted", card));
    card->content()->addLayout(line);
    expiring_->addWidget(card);
  }

  void refreshBackup() {
    const bool wanted =
        context_.background && context_.graph.activeBusiness() && hasAny(context_.graph.rights(), {"users"});
    // Asking for the settings may load them on the spot, which redraws this card already.
    const auto* settings = wanted ? &context_.background->backupSettings() : nullptr;
    clear(backup_);
    if (!settings || !settings->hasValue() || settings->error() || !settings->value()->dueReminder(context_.clock()))
      return;
    const l10n::ShellHomeTexts& texts = context_.texts();
    auto* card = new ui::Card(this);
    card->setObjectName("backup-reminder");
    auto* line = iconRow(card, "backup", "primary", ui::qtext(texts.backupReminder()), {});
    auto* now = new QPushButton(ui::qtext(texts.backUpNow()), card);
    now->setObjectName("backup-now");
    QObject::connect(now, &QPushButton::clicked, this, [this] { context_.router().push("/settings/backup"); });
    line->addWidget(now);
    card->content()->addLayout(line);
    backup_->addWidget(card);
  }

  HomeContext& context_;
  QVBoxLayout* myDay_ = nullptr;
  QVBoxLayout* expiring_ = nullptr;
  QVBoxLayout* backup_ = nullptr;
  QVBoxLayout* readOnly_ = nullptr;
  std::vector<app::Listening> listenings_;
  WhileShown* views_ = new WhileShown(this);
  WhileShown* batchListening_ = new WhileShown(this);
  app::ViewPtr<std::optional<repo::StaffDayRow>> staff_;
  app::ViewPtr<std::vector<repo::ExpiringBatch>> batches_;
};

// ---- The tiles

// Where a tap on a tile leads: a route gone to (the location replaced) or opened above.
struct TileLink {
  std::string route;
  bool push = false;
};

struct StatSpec {
  QString key;
  QString label;
  QString value;
  QString detail{};
  const char* tone = nullptr;  // a colour that carries meaning
  TileLink tap{};
};

class Figures : public QWidget {
public:
  Figures(HomeContext& context, bool phone, QWidget* parent)
      : QWidget(parent), context_(context), phone_(phone), salesPeriod_(storedSalesPeriod(context.preferences)) {
    setObjectName(phone ? "home-figures-phone" : "home-figures");
    QVBoxLayout* column = scrollingColumn(this, phone ? 24 : 96, "home-figures-list");
    viewport_ = findChild<QScrollArea*>("home-figures-list")->viewport();
    viewport_->installEventFilter(this);
    greeting_ = ui::plainLabel(QString(), {.style = "titleMedium"}, this);
    greeting_->setObjectName("home-greeting");
    column->addWidget(greeting_);
    column->addWidget(new Alerts(context_, this));
    tiles_ = new ui::AsyncView(context_.texts(), this);
    tiles_->setObjectName("home-tiles");
    column->addWidget(tiles_);
    column->addSpacing(24);
    dashboardSlot_ = new QVBoxLayout;
    dashboardSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(dashboardSlot_);
    column->addStretch(1);
    app::ProviderGraph& graph = context_.graph;
    listenings_.push_back(graph.businessChanged.listen([this] { follow(); }));
    listenings_.push_back(graph.firmsChanged.listen([this] { rebuildDashboardIfMoved(); }));
    listenings_.push_back(graph.session().changed.listen([this] {
      refreshGreeting();
      rebuildDashboardIfMoved();
      refreshTiles();
    }));
    follow();
  }

protected:
  // Two phone tiles share a row of the list's width.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (phone_ && watched == viewport_ && event->type() == QEvent::Resize) {
      const auto* resized = static_cast<QResizeEvent*>(event);
      if (resized->size().width() != resized->oldSize().width()) refreshTiles();
    }
    return QWidget::eventFilter(watched, event);
  }

private:
  void follow() {
    views_->clear();
    dashboard_.reset();
    items_.reset();
    stock_.reset();
    try {
      app::LiveViews& views = context_.graph.views();
      dashboard_ = views.dashboard();
      // The items that can run low (not binned, not a variant) with their own
      // stock: the list the bill page holds, moved forward by the items a
      // save touched rather than read whole again.
      items_ = views.sellableItems();
      for (app::Notice* changed : {&dashboard_->changed, &items_->changed}) {
        views_->listen(*changed, [this] { refreshTiles(); });
      }
    } catch (const app::NoBusinessOpen&) {
    }
    refreshGreeting();
    dashboardKey_.reset();
    rebuildDashboardIfMoved();
    // Asked for after the charts: the stock value, begun on another thread
    // as the business opened, is then most often ready when it is asked for.
    try {
      stock_ = context_.graph.views().stockValue();
      views_->listen(stock_->changed, [this] { refreshTiles(); });
    } catch (const app::NoBusinessOpen&) {
    }
    refreshTiles();
  }

  bool figuresShown() const { return context_.graph.activeBusiness() && !context_.graph.grid().ownOnly(); }

  void refreshGreeting() {
    const auto& state = context_.graph.session().state();
    const app::SessionView* session = state.value() && *state.value() ? state.value()->get() : nullptr;
    const auto name = greetingName(context_.texts(), session, context_.graph.rights());
    greeting_->setVisible(name.has_value());
    greeting_->setText(name ? ui::qtext(context_.texts().helloUser(*name)) : QString());
  }

  // The dashboard keys on the home firm and the rights; made again only when they moved.
  void rebuildDashboardIfMoved() {
    std::optional<std::string> key;
    if (figuresShown()) {
      key = context_.graph.homeFirm().value_or("*");
      for (const std::string& right : context_.graph.rights()) *key += "|" + right;
    }
    if (key == dashboardKey_ && (dashboardSlot_->count() > 0) == key.has_value()) return;
    dashboardKey_ = key;
    clear(dashboardSlot_);
    if (!key) return;
    const auto business = context_.graph.activeBusiness();
    DashboardSource source;
    source.queries = &context_.graph.queries();
    source.texts = &context_.texts();
    source.today = core::BusinessDate::today(context_.clock);
    source.scope = context_.graph.homeFirm();
    source.rights = context_.graph.rights();
    source.seriesCode = business->seriesCode.value_or("");
    source.palette = {.primary = palette().color(QPalette::Highlight),
                      .onSurface = palette().color(QPalette::WindowText),
                      .onSurfaceVariant = palette().color(QPalette::PlaceholderText),
                      .outlineVariant = palette().color(QPalette::Mid),
                      .surface = palette().color(QPalette::AlternateBase)};
    source.motion = context_.motion;
    source.later = context_.graph.later();
    auto* dashboard = new HomeDashboard(std::move(source), this);
    dashboard->setObjectName("home-dashboard");
    dashboardSlot_->addWidget(dashboard);
  }

  void refreshTiles() {
    tiles_->setVisible(figuresShown());
    if (!figuresShown() || !dashboard_) return;
    const auto& value = dashboard_->value();
    if (!value.hasValue()) {
      if (value.error()) {
        tiles_->showError(value.error());
      } else if (tiles_->state() != ui::AsyncView::State::loading) {
        tiles_->showLoading();
      }
      return;
    }
    // After a save the dashboard, the items and the stock value each tell,
    // often with figures the tiles already show: the same tiles (the same
    // keys, colours and links) only have their changed words set; the tiles
    // are made again only when which tiles show, or how, changed.
    const repo::Dashboard& figures = *value.value();
    std::vector<StatSpec> stats = statSpecs(figures);
    std::string shape = tilesShape(stats);
    if (tiles_->state() == ui::AsyncView::State::data && shape == shownShape_) {
      fillTiles(figures, stats);
      return;
    }
    shownShape_ = std::move(shape);
    tiles_->showData(makeTiles(figures, std::move(stats)));
  }

  // Which tiles show and how, as one text: everything but their figures.
  std::string tilesShape(const std::vector<StatSpec>& stats) const {
    std::string shape = context_.texts().localeName() + "|" + salesPeriod_ + "|" + std::to_string(tileWidth());
    for (const std::string& right : context_.graph.rights()) shape += "|" + right;
    for (const StatSpec& spec : stats) {
      shape += "|" + spec.key.toStdString() + ":" + (spec.tone ? spec.tone : "") + ":" + spec.tap.route +
               (spec.tap.push ? ":push" : "") + (spec.detail.isEmpty() ? "" : ":detail");
    }
    return shape;
  }

  // The figures set into the tiles shown, which have the same shape.
  void fillTiles(const repo::Dashboard& figures, const std::vector<StatSpec>& stats) {
    QWidget* row = tiles_->shown();
    const auto setText = [](QWidget* tile, const char* name, const QString& text) {
      if (auto* label = tile->findChild<QLabel*>(name); label && label->text() != text) {
        label->setText(text);
      }
    };
    if (QWidget* sales = row->findChild<QWidget*>("tile-sales")) {
      setText(sales, "tile-value", ui::qtext(compact(salesFigure(figures))));
      setText(sales, "tile-detail", ui::qtext(context_.texts().billsCount(figures.todayBills)));
    }
    for (const StatSpec& spec : stats) {
      QWidget* tile = row->findChild<QWidget*>(spec.key);
      if (!tile) continue;
      setText(tile, "tile-value", spec.value);
      if (auto* detail = tile->findChild<ui::ElidedLabel*>("tile-detail");
          detail && detail->fullText() != spec.detail) {
        detail->setFullText(spec.detail);
      }
    }
  }

  std::int64_t runningLowCount() const {
    std::int64_t low = 0;
    if (items_ && items_->value().value()) {
      for (const repo::ItemStock& item : **items_->value().value()) low += item.runningLow() ? 1 : 0;
    }
    return low;
  }

  std::int64_t stockValueShown() const { return stock_ && stock_->value().value() ? *stock_->value().value() : 0; }

  int tileWidth() const { return phone_ ? std::max(120, (viewport_->width() - 44) / 2) : deskTileWidth; }

  QWidget* makeTiles(const repo::Dashboard& figures, std::vector<StatSpec> stats) {
    auto* row = new QWidget;
    row->setObjectName("home-tile-row");
    auto* flow = new ui::FlowLayout(row, 12, ui::FlowRows::fromLeft);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(salesTile(figures, row));
    for (StatSpec& spec : stats) flow->addWidget(stat(std::move(spec), row));
    return row;
  }

  // The tiles after the sales tile, with their figures.
  std::vector<StatSpec> statSpecs(const repo::Dashboard& figures) const {
    const l10n::ShellHomeTexts& texts = context_.texts();
    const auto rights = context_.graph.rights();
    const domain::rights::UserGrid grid = context_.graph.grid();
    std::vector<StatSpec> stats;
    // The totals of what parties owe follow the right that shows party balances at all.
    if (grid.can("party_balance", "view")) {
      stats.push_back({"tile-get", ui::qtext(texts.youllGet()), ui::qtext(compact(figures.toGetPaise)), {},
                       figures.toGetPaise != 0 ? getGreen : nullptr, {"/parties"}});
      stats.push_back({"tile-give", ui::qtext(texts.youllGive()), ui::qtext(compact(figures.toGivePaise)), {},
                       figures.toGivePaise != 0 ? owedRed : nullptr, {"/parties"}});
    }
    if (figures.overduePaise > 0 && hasAny(rights, {"billing", "collection", "reports"})) {
      stats.push_back({"tile-overdue",
                       ui::qtext(texts.overdue()),
                       ui::qtext(compact(figures.overduePaise)),
                       {},
                       owedRed,
                       {"/reports/ageing", true}});
    }
    if (hasAny(rights, {"items", "stock"})) {
      const std::int64_t low = runningLowCount();
      const bool report = hasAny(rights, {"reports", "stock"});
      stats.push_back({"tile-running-low", ui::qtext(texts.runningLow()), ui::qtext(texts.runningLowCount(low)), {},
                       low >= 1 ? owedRed : nullptr,
                       report ? TileLink{"/reports/stock?low=1", true} : TileLink{"/items"}});
    }
    if (hasAny(rights, {"reports"})) {
      stats.push_back({"tile-cash-bank",
                       ui::qtext(texts.cashAndBank()),
                       ui::qtext(compact(core::IntMath::add(figures.cashPaise, figures.bankPaise))),
                       ui::qtext(texts.accountKindCash() + " " + compact(figures.cashPaise) + " · " +
                                 texts.accountKindBank() + " " + compact(figures.bankPaise)),
                       nullptr,
                       {"/money-accounts", true}});
      const std::int64_t stockValue = stockValueShown();
      stats.push_back({"tile-stock", ui::qtext(texts.stockValue()), ui::qtext(compact(stockValue)), {}, nullptr,
                       {"/reports/stock", true}});
    }
    return stats;
  }

  ui::Card* tileCard(ui::Card* card, const QString& key) {
    card->setObjectName(key);
    card->setFixedWidth(tileWidth());
    card->content()->setSpacing(6);
    return card;
  }

  QLabel* valueLabel(const QString& text, ui::Card* card, const char* tone) {
    auto* value = ui::plainLabel(text, {.style = "titleLarge"}, card);
    value->setObjectName("tile-value");
    value->setStyleSheet(QStringLiteral("font-weight: 700;"));
    if (tone != nullptr) ui::setTone(value, tone);
    return value;
  }

  // A tile whose page this application leaves out shows its figure and leads nowhere.
  QWidget* stat(StatSpec spec, QWidget* parent) {
    const TileLink link = spec.tap;
    ui::Card* shape = nullptr;
    if (app::isOffered(link.route)) {
      shape = new TapCard(
          [this, link] { link.push ? context_.router().push(link.route) : context_.router().go(link.route); }, parent);
    } else {
      shape = new ui::Card(parent);
    }
    auto* card = tileCard(shape, spec.key);
    // The tile's width is fixed: its words are cut with "…" (the whole text then their tool tip), never clipped.
    auto* label = new ui::ElidedLabel(spec.label, 1, card);
    ui::setTextStyle(label, "labelLarge");
    label->setObjectName("tile-label");
    card->content()->addWidget(label);
    card->content()->addWidget(valueLabel(spec.value, card, spec.tone));
    if (!spec.detail.isEmpty()) {
      auto* detail = new ui::ElidedLabel(spec.detail, 2, card);
      ui::setTextStyle(detail, "bodySmall");
      detail->setObjectName("tile-detail");
      card->content()->addWidget(detail);
    }
    return card;
  }

  QString periodLabel(const std::string& period) const {
    const l10n::ShellHomeTexts& texts = context_.texts();
    return ui::qtext(period == "week" ? texts.thisWeek() : period == "month" ? texts.thisMonth() : texts.todaySales());
  }

  std::int64_t salesFigure(const repo::Dashboard& figures) const {
    return salesPeriod_ == "week"    ? figures.weekSalesPaise
           : salesPeriod_ == "month" ? figures.monthSalesPaise
                                     : figures.todaySalesPaise;
  }

  QWidget* salesTile(const repo::Dashboard& figures, QWidget* parent) {
    const l10n::ShellHomeTexts& texts = context_.texts();
    auto* card = tileCard(new ui::Card(parent), "tile-sales");
    auto* button = new QToolButton(card);
    button->setObjectName("tile-sales-period");
    button->setText(periodLabel(salesPeriod_));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setStyleSheet("QToolButton { border: none; background: transparent; padding: 0 14px 0 0; }");
    ui::setTextStyle(button, "labelLarge");
    auto* menu = new QMenu(button);
    menu->setStyleSheet("QMenu::item { min-height: 48px; padding: 0 24px; }");
    for (const char* period : {"today", "week", "month"}) {
      QAction* action = menu->addAction(periodLabel(period));
      action->setObjectName(QStringLiteral("sales-period-") + period);
      QObject::connect(action, &QAction::triggered, this, [this, choice = std::string(period)] {
        salesPeriod_ = choice;
        refreshTiles();
        context_.preferences.setValue(salesPeriodKey, choice);
      });
    }
    button->setMenu(menu);
    card->content()->addWidget(button, 0, Qt::AlignLeft);
    card->content()->addWidget(valueLabel(ui::qtext(compact(salesFigure(figures))), card, nullptr));
    if (salesPeriod_ == "today") {
      auto* detail = ui::plainLabel(texts.billsCount(figures.todayBills), {.style = "bodySmall"}, card);
      detail->setObjectName("tile-detail");
      card->content()->addWidget(detail);
    }
    return card;
  }

  HomeContext& context_;
  bool phone_;
  QWidget* viewport_ = nullptr;
  std::string salesPeriod_;
  QLabel* greeting_ = nullptr;
  ui::AsyncView* tiles_ = nullptr;
  QVBoxLayout* dashboardSlot_ = nullptr;
  std::optional<std::string> dashboardKey_;
  std::string shownShape_;  // the shape of the tiles made last (tilesShape)
  std::vector<app::Listening> listenings_;
  WhileShown* views_ = new WhileShown(this);
  app::ViewPtr<repo::Dashboard> dashboard_;
  app::ViewPtr<std::shared_ptr<const repo::ItemStockList>> items_;
  app::ViewPtr<std::int64_t> stock_;
};

// ---- The phone home

QWidget* billCard(HomeContext& context, const l10n::DateTexts& dates, const repo::BillSummary& bill,
                  QWidget* parent) {
  const l10n::ShellHomeTexts& texts = context.texts();
  const std::string id = bill.invoice.id;
  const bool cancelled = bill.invoice.status == "cancelled";
  auto* card = new TapCard([&context, id] { context.router().push("/bill/" + id); }, parent);
  card->setObjectName(ui::qtext("bill-card-" + id));
  card->content()->setSpacing(0);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  QString name = ui::qtext(bill.partyName.value_or(""));
  if (name.isEmpty()) name = ui::qtext(bill.invoice.cashCustomerName.value_or("")).trimmed();
  if (name.isEmpty()) name = ui::qtext(texts.walkIn());
  auto* nameLabel = ui::plainLabel(name, {.style = "titleMedium"}, card);
  nameLabel->setObjectName("bill-name");
  nameLabel->setMinimumWidth(0);
  nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  left->addWidget(nameLabel);
  const QColor badgeColour = cancelled ? errorOf(card) : QColor::fromRgb(ui::theme::kPositiveColour);
  // The text in the shade of its colour that reads on the tint behind it.
  const QRgb tint = qRgba(badgeColour.red(), badgeColour.green(), badgeColour.blue(), 31);
  const QPalette& surfaces = card->palette();
  const QColor badgeText = QColor::fromRgb(ui::theme::withContrast(
      badgeColour.rgb(),
      {ui::theme::over(tint, surfaces.color(QPalette::Window).rgb()), ui::theme::over(tint, surfaces.color(QPalette::Base).rgb())},
      ui::theme::kTextContrast));
  auto* badge = ui::plainLabel(cancelled ? texts.cancelled() : texts.saleBill(), {.style = "labelSmall"}, card);
  badge->setObjectName("bill-badge");
  badge->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2, %3, %4, 31); border-radius: 8px; "
                                      "padding: 2px 8px; font-weight: 600;")
                           .arg(badgeText.name())
                           .arg(badgeColour.red())
                           .arg(badgeColour.green())
                           .arg(badgeColour.blue()));
  left->addWidget(badge, 0, Qt::AlignLeft);
  top->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->setContentsMargins(0, 0, 12, 0);
  right->addWidget(ui::plainLabel(bill.billNumber, {.style = "labelLarge"}, card), 0, Qt::AlignRight);
  auto* date =
      ui::plainLabel(dates.format(l10n::DatePattern::dayMonthYear, core::DateText::parse(bill.invoice.invoiceDate)),
                     {.style = "bodySmall"}, card);
  ui::setTone(date, "muted");
  right->addWidget(date, 0, Qt::AlignRight);
  top->addLayout(right);
  card->content()->addLayout(top);
  card->content()->addSpacing(8);

  auto* bottom = new QHBoxLayout;
  const auto amount = [&](const std::string& caption, std::int64_t paise, bool red, const char* key) {
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    auto* captionLabel = ui::plainLabel(caption, {.style = "bodySmall"}, card);
    ui::setTone(captionLabel, "muted");
    column->addWidget(captionLabel);
    auto* value = ui::plainLabel(core::Money(paise).format(), {.style = "titleMedium"}, card);
    value->setObjectName(key);
    value->setStyleSheet(QStringLiteral("font-weight: 600;"));
    if (red) ui::setTone(value, owedRed);
    column->addWidget(value);
    bottom->addLayout(column, 1);
  };
  amount(texts.totalMoney(), bill.invoice.totalPaise, false, "bill-total");
  amount(texts.colBalanceDue(), bill.duePaise(), bill.duePaise() > 0, "bill-due");
  if (!cancelled) {
    auto* share = iconButton("share", ui::qtext(texts.shareAction()), ui::qtext("bill-share-" + id), card);
    QObject::connect(share, &QToolButton::clicked, card,
                     [&context, id] { context.router().push("/bill/" + id + "?share=1"); });
    bottom->addWidget(share);
  }
  bottom->addWidget(ui::iconLabel("chevron_right", 22, "muted", card));
  card->content()->addLayout(bottom);
  return card;
}

QWidget* quickLinks(HomeContext& context, QWidget* parent) {
  const l10n::ShellHomeTexts& texts = context.texts();
  const auto rights = context.graph.rights();
  auto* card = new ui::Card(parent);
  card->setObjectName("quick-links");
  card->content()->addWidget(ui::plainLabel(texts.quickLinks(), {.style = "titleSmall"}, card));
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  const auto link = [&](const char* key, const char* icon, const std::string& label, std::function<void()> action) {
    auto* tap = new TapCard(std::move(action), card);
    tap->setObjectName(key);
    tap->setStyleSheet("tamvio--ui--Card { background: transparent; border: none; margin: 0; }");
    tap->content()->setContentsMargins(0, 0, 0, 0);
    tap->content()->setSpacing(6);
    auto* box = ui::iconLabel(icon, 24, {}, tap);
    box->setFixedSize(52, 44);
    box->setStyleSheet(QStringLiteral("font-family: 'Material Icons'; font-size: 24px; border-radius: 12px; "
                                      "background: %1; color: %2;")
                           .arg(containerOf(card, primaryOf(card)).name(), primaryOf(card).name()));
    tap->content()->addWidget(box, 0, Qt::AlignHCenter);
    auto* words = ui::plainLabel(label, {.style = "labelMedium", .wraps = true}, tap);
    words->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    tap->content()->addWidget(words);
    row->addWidget(tap, 1);
  };
  if (canWrite(context.graph) && context.offersNew && context.offersNew()) {
    link("quick-new", "add", texts.newEntry(), [&context, card] {
      if (context.showNewMenu) context.showNewMenu(card);
    });
  }
  if (hasAny(rights, {"reports"})) link("quick-sales", "bar_chart", texts.rSales(), [&context] {
      context.router().push("/reports/sales");
    });
  if (hasAny(rights, {"settings"})) link("quick-bill-settings", "receipt_long", texts.billSettings(), [&context] {
      context.router().push("/settings/transactions");
    });
  link("quick-show-all", "apps", texts.showAll(), [&context] { context.router().go("/menu"); });
  card->content()->addLayout(row);
  return card;
}

class RecentBills : public QWidget {
public:
  RecentBills(HomeContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName("recent-bills");
    QVBoxLayout* column = scrollingColumn(this, 104, "recent-bills-list");
    column->addWidget(new Alerts(context_, this));
    links_ = new QVBoxLayout;
    column->addLayout(links_);
    heading_ = ui::plainLabel(context_.texts().recentBills(), {.style = "titleMedium"}, this);
    heading_->setObjectName("recent-bills-heading");
    column->addWidget(heading_);
    bills_ = new ui::AsyncView(context_.texts(), this);
    bills_->setObjectName("recent-bills-view");
    column->addWidget(bills_);
    column->addStretch(1);
    listenings_.push_back(context_.graph.businessChanged.listen([this] { follow(); }));
    listenings_.push_back(context_.graph.session().changed.listen([this] { refresh(); }));
    follow();
  }

private:
  void follow() {
    viewListening_->clear();
    view_.reset();
    try {
      view_ = context_.graph.views().documents("sale");
      viewListening_->listen(view_->changed, [this] { refresh(); });
    } catch (const app::NoBusinessOpen&) {
    }
    refresh();
  }

  void refresh() {
    clear(links_);
    links_->addWidget(quickLinks(context_, this));
    const bool shown = view_ && hasAny(context_.graph.rights(), {"billing", "collection", "reports"});
    heading_->setVisible(shown);
    bills_->setVisible(shown);
    if (!shown) return;
    const auto& value = view_->value();
    if (!value.hasValue()) {
      value.error() ? bills_->showError(value.error()) : bills_->showLoading();
      return;
    }
    auto* list = new QWidget;
    list->setObjectName("recent-bill-cards");
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    const auto& bills = *value.value();
    if (bills.empty()) {
      auto* empty = ui::plainLabel(context_.texts().noBillsYet(), {.style = "bodyLarge", .wraps = true}, list);
      empty->setObjectName("no-bills-yet");
      empty->setAlignment(Qt::AlignCenter);
      cards->addWidget(empty);
    }
    // One date formatter for the cards, made again only when the language changed: ICU's are dear to make.
    const std::string& locale = context_.texts().localeName();
    if (!dates_ || dates_->localeName() != l10n::languageOf(locale)) dates_.emplace(locale);
    for (std::size_t i = 0; i < bills.size() && i < std::size_t(recentBillsShown); ++i) {
      cards->addWidget(billCard(context_, *dates_, bills[i], list));
    }
    bills_->showData(list);
  }

  HomeContext& context_;
  QVBoxLayout* links_ = nullptr;
  QLabel* heading_ = nullptr;
  ui::AsyncView* bills_ = nullptr;
  std::vector<app::Listening> listenings_;
  WhileShown* viewListening_ = new WhileShown(this);
  app::ViewPtr<std::vector<repo::BillSummary>> view_;
  std::optional<l10n::DateTexts> dates_;
};

class PhoneHome : public QWidget {
public:
  PhoneHome(HomeContext& context, QWidget* parent) : QWidget(parent) {
    setObjectName("phone-home");
    const l10n::ShellHomeTexts& texts = context.texts();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    auto* stack = new QStackedLayout;
    stack->addWidget(new RecentBills(context, this));
    // Without a parties list there is nothing to switch to: the bills alone.
    if (QWidget* parties = context.partiesList ? context.partiesList(this) : nullptr) {
      auto* segments =
          new ui::SegmentedSwitch({{"bills", ui::qtext(texts.bills())}, {"parties", ui::qtext(texts.parties())}}, this);
      segments->setObjectName("home-view");
      column->addWidget(segments, 0, Qt::AlignHCenter);
      stack->addWidget(parties);
      QObject::connect(segments, &ui::SegmentedSwitch::valueChanged, this,
                       [stack](const QString& value) { stack->setCurrentIndex(value == "parties" ? 1 : 0); });
    }
    column->addLayout(stack, 1);
  }
};

}  // namespace

std::optional<std::string> greetingName(const l10n::ShellHomeTexts& texts, const app::SessionView* session,
                                        const std::vector<std::string>& rights) {
  if (session == nullptr || !session->activeUser) return std::nullopt;
  const QString trimmed = ui::qtext(session->activeUser->name).trimmed();
  std::string name = trimmed.toStdString();
  const std::string phone = session->activeUser->phone;
  if (name.empty()) {
    if (!hasAny(rights, {"owner"})) return phone;
    name = texts.roleOwner();
  }
  return name + " (" + phone + ")";
}

std::string storedSalesPeriod(const platform::Preferences& preferences) {
  const auto stored = preferences.value(salesPeriodKey);
  return stored && (*stored == "today" || *stored == "week" || *stored == "month") ? *stored : "today";
}

HomeScreen::HomeScreen(HomeContext& context, QWidget* parent)
    : QWidget(parent), context_(context), stack_(new QStackedLayout(this)) {
  setObjectName("home-screen");
  new ui::MessageBarHost(this);
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  choose();
}

void HomeScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  choose();
}

void HomeScreen::choose() {
  const bool wide = context_.wideLayout ? context_.wideLayout(this) : window()->width() >= 900;
  QWidget*& shown = wide ? desktop_ : phone_;
  if (shown == nullptr) {
    shown = wide ? static_cast<QWidget*>(new Figures(context_, false, this)) : new PhoneHome(context_, this);
    stack_->addWidget(shown);
  }
  if (current_ != shown) {
    current_ = shown;
    stack_->setCurrentWidget(shown);
  }
}

PhoneDashboard::PhoneDashboard(HomeContext& context, QWidget* parent) : QWidget(parent) {
  setObjectName("phone-dashboard");
  new ui::MessageBarHost(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new Figures(context, true, this));
}

}  // namespace tamvio::features::home
