/*
 * Builds the home area in two layouts, a figures column for wide windows and a bills page for
 * phones, and chooses between them by width. Data comes from live views of the open business: each
 * part has a follow() that drops the old views, takes new ones and listens to them, and refresh
 * methods that put the present values into widgets already made. A change of business runs
 * follow(), while a change of session or data runs the refreshes alone. Widgets are kept and
 * altered in place where possible, and made again when their shape, firm or rights change. With no
 * business open the views stay null, and the refreshes treat that as nothing to show.
 */
#include "features/shell/home/home_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <chrono>
#include <map>

#include "app/providers/background_work.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "ui/focus_chain.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/contrast.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "core/int_math.h"
#include "core/money.h"
#include "data/backup/backup_service.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/staff_commands.h"
#include "features/shell/home/home_cards.h"
#include "features/shell/home/home_dashboard.h"
#include "features/shell/home/home_widgets.h"
#include "features/shell/shell_widgets.h"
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
#include "ui/kept_rows.h"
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
// An upper limit on cards: with 120 bills the first 50 of the view's list are shown, with 3 bills
// all 3.
constexpr int recentBillsShown = 50;

// One match is enough: rights of "items" and "billing" pass a test for "stock" or "billing". An
// empty list of rights fails.
bool hasAny(const std::vector<std::string>& rights, std::initializer_list<std::string_view> wanted) {
  return std::any_of(rights.begin(), rights.end(), [&](const std::string& right) {
    return std::find(wanted.begin(), wanted.end(), right) != wanted.end();
  });
}

// False also when no business is open, so callers that must tell a read-only business from none
// test activeBusiness() themselves.
bool canWrite(app::ProviderGraph& graph) {
  const auto business = graph.activeBusiness();
  return business && business->canWrite;
}

std::string compact(std::int64_t paise) { return core::Money(paise).format(true); }

// A list row of a card: leading icon, title and subtitle, trailing widgets.
QHBoxLayout* iconRow(QWidget* card, const QString& icon, const char* tone, const QString& title,
                     const QString& subtitle) {
  auto* row = new QHBoxLayout;
  auto* glyph = ui::iconLabel(icon, 24, tone, card);
  // The glyph must stay the row's first item: makeMyDay takes its badge label from position 0.
  row->addWidget(glyph, 0, Qt::AlignVCenter);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  auto* titleLabel = ui::plainLabel(title, {.style = "bodyLarge", .wraps = true}, card);
  // setCardWords finds the two labels by these object names, so the names must match there.
  titleLabel->setObjectName("card-title");
  words->addWidget(titleLabel);
  // Hidden while empty: a card shown again in place may have one later.
  auto* sub = ui::plainLabel(subtitle, {.style = "bodySmall", .wraps = true}, card);
  sub->setObjectName("card-subtitle");
  ui::setTone(sub, "muted");
  sub->setVisible(!subtitle.isEmpty());
  words->addWidget(sub);
  row->addLayout(words, 1);
  return row;
}

// Leaves a label alone when its words are the same, since the refreshes run often with nothing new
// to say.
void setText(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

// The words of a card made by iconRow.
void setCardWords(QWidget* card, const QString& title, const QString& subtitle) {
  // Both labels are used without a null test, so the card must hold a row from iconRow.
  setText(card->findChild<QLabel*>("card-title"), title);
  auto* sub = card->findChild<QLabel*>("card-subtitle");
  setText(sub, subtitle);
  sub->setVisible(!subtitle.isEmpty());
}

// A scrolling column with free space below its end.
QVBoxLayout* scrollingColumn(QWidget* owner, int bottomSpace, const char* name) {
  auto* outer = new QVBoxLayout(owner);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(owner);
  scroll->setObjectName(name);
  // Makes the inner widget follow the width of the viewport, so wrapping labels break to the
  // visible width instead of scrolling sideways.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(scroll);
  inner->setObjectName("home-column");
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(16, 16, 16, bottomSpace);
  column->setSpacing(12);
  // The scroll area takes ownership of the inner widget here; the caller gets its layout and adds
  // to that.
  scroll->setWidget(inner);
  outer->addWidget(scroll);
  return column;
}

// ---- The alert column

class Alerts : public QWidget {
public:
  // Makes the cards in the order they stand on the page, then subscribes, then follows the
  // business. follow() comes last because it ends in refresh(), which uses the card pointers
  // without testing them.
  Alerts(HomeContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(makeMyDay());
    column->addWidget(new RepeatNotice(context_, this));
    column->addWidget(makeExpiring());
    if (context_.versionBanner) {
      // The maker may be unset or may return null; either way the column has no banner.
      if (QWidget* banner = context_.versionBanner(this)) column->addWidget(banner);
    }
    column->addWidget(makeBackupFailed());
    column->addWidget(makeBackup());
    column->addWidget(makeReadOnly());
    app::ProviderGraph& graph = context_.graph;
    // Another business means other views, so everything is followed again. A session change keeps
    // the views and only weighs the cards anew, as the rights may differ.
    listenings_.push_back(graph.businessChanged.listen([this] { follow(); }));
    listenings_.push_back(graph.session().changed.listen([this] { refresh(); }));
    if (context_.background) {
      listenings_.push_back(context_.background->backupSettingsChanged.listen([this] { refreshBackup(); }));
    }
    follow();
  }

private:
  // Each card is made once, hidden, and shown with its words while it has something to say.
  QWidget* makeMyDay() {
    // Puts a badge, the words and both clock buttons in one row. refreshMyDay fills the words and
    // decides which button shows.
    const l10n::ShellHomeTexts& texts = context_.texts();
    myDay_ = new ui::Card(this);
    myDay_->setObjectName("my-day");
    auto* line = iconRow(myDay_, "badge", nullptr, QString(), {});
    badge_ = static_cast<QLabel*>(line->itemAt(0)->widget());
    // Reads staffId_ when the button is pressed, not when the card is made, so it acts on the
    // person refreshMyDay showed last.
    const auto mark = [this](bool in) {
      try {
        const auto repository = context_.graph.repository();
        in ? repository->staff().clockIn(staffId_) : repository->staff().clockOut(staffId_);
      } catch (...) {
        // Caught here because an exception must not leave a slot and pass through Qt's event loop.
        ui::showError(this, context_.texts(), std::current_exception());
      }
    };
    in_ = new QPushButton(ui::qtext(texts.imIn()), myDay_);
    in_->setObjectName("im-in");
    QObject::connect(in_, &QPushButton::clicked, this, [mark] { mark(true); });
    line->addWidget(in_);
    out_ = new QPushButton(ui::qtext(texts.imOut()), myDay_);
    out_->setObjectName("im-out");
    out_->setProperty("kind", "outlined");
    QObject::connect(out_, &QPushButton::clicked, this, [mark] { mark(false); });
    line->addWidget(out_);
    myDay_->content()->addLayout(line);
    myDay_->hide();
    return myDay_;
  }

  // The words stay empty until refreshBatches has batches to name; a tap opens the expiry report
  // above the home page.
  QWidget* makeExpiring() {
    expiring_ = new TapCard([this] { context_.router().push("/reports/expiring"); }, this);
    expiring_->setObjectName("expiring-batches");
    auto* line = iconRow(expiring_, "event_busy", "error", QString(), {});
    line->addWidget(ui::iconLabel("chevron_right", 22, "muted", expiring_));
    expiring_->content()->addLayout(line);
    expiring_->hide();
    return expiring_;
  }

  // The words are fixed, so refreshBackup only shows or hides this card.
  QWidget* makeBackup() {
    const l10n::ShellHomeTexts& texts = context_.texts();
    backup_ = new ui::Card(this);
    backup_->setObjectName("backup-reminder");
    auto* line = iconRow(backup_, "backup", "primary", ui::qtext(texts.backupReminder()), {});
    auto* now = new QPushButton(ui::qtext(texts.backUpNow()), backup_);
    now->setObjectName("backup-now");
    QObject::connect(now, &QPushButton::clicked, this, [this] { context_.router().push("/settings/backup"); });
    line->addWidget(now);
    backup_->content()->addLayout(line);
    backup_->hide();
    return backup_;
  }

  // The automatic backup not made (the pen drive not plugged in): the owner
  // believes one is made every day, so it is said where it is seen.
  QWidget* makeBackupFailed() {
    const l10n::ShellHomeTexts& texts = context_.texts();
    backupFailed_ = new ui::Card(this);
    backupFailed_->setObjectName("backup-failed");
    auto* line = iconRow(backupFailed_, "error", "error", QString(), {});
    // Leads to the same settings page as the reminder's button; the title is set by refreshBackup,
    // since it names where the backup failed.
    auto* open = new QPushButton(ui::qtext(texts.backUpNow()), backupFailed_);
    open->setObjectName("backup-failed-open");
    QObject::connect(open, &QPushButton::clicked, this, [this] { context_.router().push("/settings/backup"); });
    line->addWidget(open);
    backupFailed_->content()->addLayout(line);
    backupFailed_->hide();
    return backupFailed_;
  }

  QWidget* makeReadOnly() {
    readOnly_ = new ui::Card(this);
    readOnly_->setObjectName("read-only");
    readOnly_->content()->addLayout(
        iconRow(readOnly_, "visibility", "primary", ui::qtext(context_.texts().readOnly()), {}));
    readOnly_->hide();
    return readOnly_;
  }

  // Starts over for the business now open. Listenings are cleared before the views they belong to
  // are let go. If no business is open, views() throws, staff_ stays null and the refresh at the
  // end hides the cards that need a business.
  void follow() {
    views_->clear();
    staff_.reset();
    batches_.reset();
    try {
      app::LiveViews& views = context_.graph.views();
      staff_ = views.myStaff();
      views_->listen(staff_->changed, [this] { refreshMyDay(); });
      // The number of warning days is a setting, so a settings change needs another limit and
      // thereby another batches view.
      views_->listen(views.settingsChanged, [this] { followBatches(); });
    } catch (const app::NoBusinessOpen&) {
    }
    followBatches();
  }

  // The limit moves with the business's batch warning days.
  void followBatches() {
    // The batches have a listening holder of their own, so they can be followed again without
    // dropping the staff and settings listenings in views_, one of which may be calling this
    // method.
    batchListening_->clear();
    batches_.reset();
    try {
      app::LiveViews& views = context_.graph.views();
      // Counted on calendar days, so month ends come out right: on 30 May with 5 warning days the
      // limit is 4 June.
      const auto today = std::chrono::sys_days(core::DateText::parse(core::BusinessDate::today(context_.clock)));
      const std::string limit =
          core::DateText::of(today + std::chrono::days(views.productSettings().batchWarningDays()));
      batches_ = views.expiringBatches(limit);
      batchListening_->listen(batches_->changed, [this] { refreshBatches(); });
    } catch (const app::NoBusinessOpen&) {
    }
    // Also reached when no business is open, which is how follow() gets its cards hidden.
    refresh();
  }

  // Brings the cards up to date from what the views hold now. It asks for no new staff or batches
  // view, so it may run as often as the session changes.
  void refresh() {
    refreshMyDay();
    refreshBatches();
    refreshBackup();
    // Needs an open business that cannot be written to. With none open canWrite is false as well,
    // and the card would show without the first test.
    const bool readOnly = context_.graph.activeBusiness() && !canWrite(context_.graph);
    if (readOnly) tint(readOnly_, containerOf(this, primaryOf(this)));
    readOnly_->setVisible(readOnly);
  }

  // The fill as the theme gives it when the card shows, set again only when it changed.
  void tint(ui::Card* card, const QColor& fill) {
    // A card not seen before gets an invalid colour from the map, which differs from a real fill,
    // so the first call sets the tint.
    QColor& last = tints_[card];
    if (last == fill) return;
    last = fill;
    tintCard(card, fill);
  }

  void refreshMyDay() {
    // The tests run from the outside in: no view, no right to write, a value not loaded, and a
    // loaded value that holds no staff row. Each hides the card, and their order keeps the later
    // dereferences valid.
    if (!staff_ || !canWrite(context_.graph) || !staff_->value().value() || !*staff_->value().value()) {
      myDay_->hide();
      return;
    }
    const MyDayState day = myDayState(context_.texts(), **staff_->value().value());
    // Kept for the buttons, and set before either of them is shown.
    staffId_ = day.staffId;
    setCardWords(myDay_, ui::qtext(day.title), ui::qtext(day.times));
    const QString look = QStringLiteral("font-family: 'Material Icons'; font-size: 24px; color: %1;")
                             .arg(QColor::fromRgb(day.badge).name());
    // Setting a style sheet makes Qt work out the widget's style again, so it is done only when
    // the colour moved.
    if (badge_->styleSheet() != look) badge_->setStyleSheet(look);
    // One offer at a time: each button shows for its own offer, and an offer that is neither
    // leaves both hidden.
    in_->setVisible(day.offer == MyDayState::Offer::clockIn);
    out_->setVisible(day.offer == MyDayState::Offer::clockOut);
    myDay_->show();
  }

  // The state stays empty without a view, without the "stock" or "reports" right, or while the
  // batches are not loaded, and an empty state hides the card.
  void refreshBatches() {
    std::optional<ExpiringState> state;
    if (batches_ && hasAny(context_.graph.rights(), {"stock", "reports"}) && batches_->value().value()) {
      state = expiringState(context_.texts(), *batches_->value().value());
    }
    if (state) {
      // Tinted at each showing rather than once, so a changed theme reaches the card; tint() skips
      // the work when the fill is the same.
      tint(expiring_, containerOf(this, errorOf(this)));
      setCardWords(expiring_, ui::qtext(state->title), ui::qtext(state->firstThree));
    }
    expiring_->setVisible(state.has_value());
  }

  // Handles both backup cards from one reading of the settings. They are for people with the
  // "users" right in an open business, and without background work neither shows.
  void refreshBackup() {
    const bool wanted =
        context_.background && context_.graph.activeBusiness() && hasAny(context_.graph.rights(), {"users"});
    // Asking for the settings may load them on the spot, which shows this card already.
    const auto* settings = wanted ? &context_.background->backupSettings() : nullptr;
    // Settings that came with an error count as not loaded, so neither card speaks from values
    // that may be out of date.
    const bool loaded = settings && settings->hasValue() && !settings->error();
    backup_->setVisible(loaded && settings->value()->dueReminder(context_.clock()));
    // A failure is told only while an automatic folder is set: with the folder removed, an old
    // failure no longer shows.
    const std::optional<std::string> failedInto =
        loaded && settings->value()->autoFolder ? settings->value()->autoFailedInto : std::nullopt;
    if (failedInto) {
      setText(backupFailed_->findChild<QLabel*>("card-title"),
              ui::qtext(context_.texts().autoBackupFailed(*failedInto)));
    }
    backupFailed_->setVisible(failedInto.has_value());
  }

  HomeContext& context_;
  ui::Card* myDay_ = nullptr;
  QLabel* badge_ = nullptr;
  QPushButton* in_ = nullptr;
  QPushButton* out_ = nullptr;
  // The staff member on the my-day card, written by refreshMyDay and read by the clock buttons.
  std::string staffId_;
  ui::Card* expiring_ = nullptr;
  ui::Card* backup_ = nullptr;
  ui::Card* backupFailed_ = nullptr;
  ui::Card* readOnly_ = nullptr;
  // The fill last given to each card by tint().
  std::map<ui::Card*, QColor> tints_;
  std::vector<app::Listening> listenings_;
  // Made by a member initialiser, so that it exists before the constructor's body calls follow().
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

// What one tile shows and does. The key becomes the card's object name, by which fillTiles finds
// it again, so keys must differ within a row. An empty detail means no detail line, and a null
// tone the ordinary text colour.
struct StatSpec {
  QString key;
  QString label;
  QString value;
  QString detail{};
  const char* tone = nullptr;  // a colour that carries meaning
  TileLink tap{};
};

// The column of greeting, alerts, tiles and charts, used by both the wide home and the phone's
// dashboard tab. The phone form differs in its object name, its bottom space and its tile width,
// which follows the viewport.
class Figures : public QWidget {
public:
  Figures(HomeContext& context, bool phone, QWidget* parent)
      : QWidget(parent), context_(context), phone_(phone), salesPeriod_(storedSalesPeriod(context.preferences)) {
    setObjectName(phone ? "home-figures-phone" : "home-figures");
    QVBoxLayout* column = scrollingColumn(this, phone ? 24 : 96, "home-figures-list");
    // tileWidth() reads this viewport, so it must be known before the first tiles are made at the
    // end of the constructor.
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
    // A layout of its own keeps the charts' place in the column while rebuildDashboardIfMoved
    // takes one dashboard out and puts another in.
    dashboardSlot_ = new QVBoxLayout;
    dashboardSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(dashboardSlot_);
    column->addStretch(1);
    app::ProviderGraph& graph = context_.graph;
    listenings_.push_back(graph.businessChanged.listen([this] { follow(); }));
    // A change of firms touches the charts alone, as their key holds the home firm; the tiles keep
    // their view.
    listenings_.push_back(graph.firmsChanged.listen([this] { rebuildDashboardIfMoved(); }));
    listenings_.push_back(graph.session().changed.listen([this] {
      refreshGreeting();
      rebuildDashboardIfMoved();
      refreshTiles();
    }));
    // Last, because it fills the greeting, the tiles and the dashboard slot made above.
    follow();
  }

protected:
  // Two phone tiles share a row of the list's width.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only a change of width matters, as heights do not enter tileWidth(). The event goes on to
    // the base class, so the viewport still handles its own resize.
    if (phone_ && watched == viewport_ && event->type() == QEvent::Resize) {
      const auto* resized = static_cast<QResizeEvent*>(event);
      if (resized->size().width() != resized->oldSize().width()) refreshTiles();
    }
    return QWidget::eventFilter(watched, event);
  }

private:
  // Takes the views of the business now open in two steps, with the charts built in between. Each
  // step catches the case of no open business on its own, so the greeting, the charts and the
  // tiles are still brought up to date without one.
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
    // Forgets the key so that the next call builds new charts even if the new business has the
    // same firm and rights. Without this the old charts would stay, with queries of the business
    // just left.
    dashboardKey_.reset();
    rebuildDashboardIfMoved();
    // Asked for after the charts: the stock value, begun on another thread
    // as the business opened, is then most often ready when it is asked for.
    try {
      stock_ = context_.graph.views().stockValue();
      views_->listen(stock_->changed, [this] { refreshTiles(); });
    } catch (const app::NoBusinessOpen&) {
    }
    // Run even when the views are null, so that the tiles of a business just closed are hidden.
    refreshTiles();
  }

  // With no business open this gives the default value and does not look at the rights or the
  // grid.
  FiguresShown shownFigures() const {
    if (!context_.graph.activeBusiness()) return {};
    return features::home::figuresShown(context_.graph.rights(), context_.graph.grid());
  }
  bool figuresShown() const { return shownFigures().tiles; }

  void refreshGreeting() {
    const auto& state = context_.graph.session().state();
    // Null when the state has no value or the value itself is a null pointer; greetingName answers
    // both with no greeting.
    const app::SessionView* session = state.value() && *state.value() ? state.value()->get() : nullptr;
    const auto name = greetingName(context_.texts(), session, context_.graph.rights());
    greeting_->setVisible(name.has_value());
    greeting_->setText(name ? ui::qtext(context_.texts().helloUser(*name)) : QString());
  }

  // The dashboard keys on the home firm and the rights; made again only when they moved.
  void rebuildDashboardIfMoved() {
    // The key is text such as "F1|billing|reports" for home firm F1 with two rights, or
    // "*|billing|reports" when no home firm is set. No key means the charts are not to be shown.
    std::optional<std::string> key;
    if (shownFigures().business) {
      key = context_.graph.homeFirm().value_or("*");
      for (const std::string& right : context_.graph.rights()) *key += "|" + right;
    }
    // The second test matters after follow() cleared the key: if no charts are wanted, both keys
    // are empty and equal, yet old charts may still stand and must go.
    if (key == dashboardKey_ && (charts_ != nullptr) == key.has_value()) return;
    dashboardKey_ = key;
    // Its queries are made for one firm and one set of rights: other ones need another dashboard.
    if (charts_ != nullptr) {
      // Taken out and hidden at once, so the space is free for the next one, but deleted when
      // control is back in the event loop, after code still running in the widget has ended.
      dashboardSlot_->removeWidget(charts_);
      charts_->hide();
      charts_->deleteLater();
      charts_ = nullptr;
    }
    if (!key) return;
    const auto business = context_.graph.activeBusiness();
    DashboardSource source;
    // Queries and texts are passed by address, so what they point to must live as long as the
    // dashboard uses them.
    source.queries = &context_.graph.queries();
    source.texts = &context_.texts();
    source.today = core::BusinessDate::today(context_.clock);
    source.scope = context_.graph.homeFirm();
    source.rights = context_.graph.rights();
    source.seriesCode = business->seriesCode.value_or("");
    // The charts get plain colours read from this widget's palette at the moment they are built.
    source.palette = {.primary = palette().color(QPalette::Highlight),
                      .onSurface = palette().color(QPalette::WindowText),
                      .onSurfaceVariant = palette().color(QPalette::PlaceholderText),
                      .outlineVariant = palette().color(QPalette::Mid),
                      .surface = palette().color(QPalette::AlternateBase)};
    source.motion = context_.motion;
    source.later = context_.graph.later();
    charts_ = new HomeDashboard(std::move(source), this);
    charts_->setObjectName("home-dashboard");
    dashboardSlot_->addWidget(charts_);
  }

  // Puts the dashboard's figures on the page. It runs after a change of any of the three views, of
  // the session, the period or the phone's width, and so first tries to reuse the tiles on show.
  void refreshTiles() {
    tiles_->setVisible(figuresShown());
    if (!figuresShown() || !dashboard_) return;
    const auto& value = dashboard_->value();
    // The value is looked at before the error, so figures at hand are shown whatever else the view
    // reports. The loading state is not set again while it already shows.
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
    // The state is tested too: after an error or a wait the tiles are no longer in the view,
    // though shownShape_ may still match.
    if (tiles_->state() == ui::AsyncView::State::data && shape == shownShape_) {
      fillTiles(figures, stats);
      return;
    }
    shownShape_ = std::move(shape);
    tiles_->showData(makeTiles(figures, std::move(stats)));
  }

  // Which tiles show and how, as one text: everything but their figures,
  // their colours and their width, which are set into the tiles shown.
  std::string tilesShape(const std::vector<StatSpec>& stats) const {
    // A pushed tile without detail adds "|tile-overdue:/reports/ageing:push" to the text. The
    // period is part of it because the sales tile's caption and its bill count depend on it. When
    // overdue money falls to zero its tile drops out, the text differs and the row is made again.
    std::string shape = context_.texts().localeName() + "|" + salesPeriod_ + (shownFigures().business ? "|sales" : "");
    for (const std::string& right : context_.graph.rights()) shape += "|" + right;
    for (const StatSpec& spec : stats) {
      shape += "|" + spec.key.toStdString() + ":" + spec.tap.route + (spec.tap.push ? ":push" : "") +
               (spec.detail.isEmpty() ? "" : ":detail");
    }
    return shape;
  }

  // The figures set into the tiles shown, which have the same shape.
  void fillTiles(const repo::Dashboard& figures, const std::vector<StatSpec>& stats) {
    QWidget* row = tiles_->shown();
    // A label that is missing is passed over: the sales tile has a detail line only for today, yet
    // both are tried for every period.
    const auto setText = [](QWidget* tile, const char* name, const QString& text) {
      if (auto* label = tile->findChild<QLabel*>(name); label && label->text() != text) {
        label->setText(text);
      }
    };
    if (QWidget* sales = row->findChild<QWidget*>("tile-sales")) {
      setText(sales, "tile-value", ui::qtext(compact(salesFigure(figures))));
      setText(sales, "tile-detail", ui::qtext(context_.texts().billsCount(figures.todayBills)));
    }
    // The width is not in the shape, so a resized phone window keeps its tiles and gets the new
    // width here. Only the row's direct children are taken, which are the tiles themselves.
    const int width = tileWidth();
    for (QWidget* tile : row->findChildren<ui::Card*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (tile->minimumWidth() != width || tile->maximumWidth() != width) tile->setFixedWidth(width);
    }
    for (const StatSpec& spec : stats) {
      QWidget* tile = row->findChild<QWidget*>(spec.key);
      if (!tile) continue;
      setText(tile, "tile-value", spec.value);
      if (auto* value = tile->findChild<QLabel*>("tile-value")) {
        // A missing tone is compared as empty text, so a tile that was red and has no reason to be
        // any more is set back to the ordinary colour.
        const QString tone = QString::fromLatin1(spec.tone != nullptr ? spec.tone : "");
        if (value->property("tone").toString() != tone) ui::setTone(value, spec.tone != nullptr ? spec.tone : "");
      }
      // Compared by the full text, since the label may show a shortened one.
      if (auto* detail = tile->findChild<ui::ElidedLabel*>("tile-detail");
          detail && detail->fullText() != spec.detail) {
        detail->setFullText(spec.detail);
      }
    }
  }

  // Zero also while the items are not loaded; the tile then changes when items_ tells of its
  // value.
  std::int64_t runningLowCount() const {
    std::int64_t low = 0;
    if (items_ && items_->value().value()) {
      for (const repo::ItemStock& item : **items_->value().value()) low += item.runningLow() ? 1 : 0;
    }
    return low;
  }

  // Zero until the value is there, so the stock tile keeps its place in the row and only its
  // figure changes later.
  std::int64_t stockValueShown() const { return stock_ && stock_->value().value() ? *stock_->value().value() : 0; }

  // The 44 is the column's side margins of 16 each and the gap of 12 between two tiles. A viewport
  // of 360 gives (360 - 44) / 2 = 158. At 280 the result would be 118, so the floor of 120 holds,
  // and as two such tiles and the gap need 252 of the 248 left, they stand one to a row.
  int tileWidth() const { return phone_ ? std::max(120, (viewport_->width() - 44) / 2) : deskTileWidth; }

  // Makes the row without a parent, for tiles_ to show. The sales tile comes first when business
  // figures may be seen, and is built apart because it has a period menu.
  QWidget* makeTiles(const repo::Dashboard& figures, std::vector<StatSpec> stats) {
    auto* row = new QWidget;
    row->setObjectName("home-tile-row");
    auto* flow = new ui::FlowLayout(row, 12, ui::FlowRows::fromLeft);
    flow->setContentsMargins(0, 0, 0, 0);
    if (shownFigures().business) flow->addWidget(salesTile(figures, row));
    for (StatSpec& spec : stats) flow->addWidget(stat(std::move(spec), row));
    return row;
  }

  // The tiles after the sales tile, with their figures.
  std::vector<StatSpec> statSpecs(const repo::Dashboard& figures) const {
    // Decides which tiles show and what they say, from the rights and the figures. It changes
    // nothing, so refreshTiles can call it just to compare shapes.
    const l10n::ShellHomeTexts& texts = context_.texts();
    const auto rights = context_.graph.rights();
    std::vector<StatSpec> stats;
    if (shownFigures().partyTotals) {
      // The colour marks an amount other than zero; at zero both tiles stay, in the ordinary tone.
      stats.push_back({"tile-get", ui::qtext(texts.youllGet()), ui::qtext(compact(figures.toGetPaise)), {},
                       figures.toGetPaise != 0 ? getGreen : nullptr, {"/parties"}});
      stats.push_back({"tile-give", ui::qtext(texts.youllGive()), ui::qtext(compact(figures.toGivePaise)), {},
                       figures.toGivePaise != 0 ? owedRed : nullptr, {"/parties"}});
    }
    // Left out altogether when nothing is overdue, unlike the two tiles before it.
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
      // Rights of "items" alone show the count but not the stock report, so that tile goes to the
      // items list instead of opening the report.
      const bool report = hasAny(rights, {"reports", "stock"});
      stats.push_back({"tile-running-low", ui::qtext(texts.runningLow()), ui::qtext(texts.runningLowCount(low)), {},
                       low >= 1 ? owedRed : nullptr,
                       report ? TileLink{"/reports/stock?low=1", true} : TileLink{"/items"}});
    }
    if (shownFigures().business) {
      // The value is the sum and the detail its two parts: 1,50,000 paise in cash and 3,50,000 in
      // the bank give 5,00,000 paise, which is 5,000 rupees.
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
    // The object name must be the key of the spec, as fillTiles looks tiles up by it.
    card->setObjectName(key);
    card->setFixedWidth(tileWidth());
    card->content()->setSpacing(6);
    return card;
  }

  QLabel* valueLabel(const QString& text, ui::Card* card, const char* tone) {
    auto* value = ui::plainLabel(text, {.style = "titleLarge"}, card);
    // This name is shared by the sales tile and the others, so fillTiles can set every figure the
    // same way.
    value->setObjectName("tile-value");
    value->setStyleSheet(QStringLiteral("font-weight: 700;"));
    if (tone != nullptr) ui::setTone(value, tone);
    return value;
  }

  // A tile whose page this application leaves out shows its figure and leads nowhere.
  QWidget* stat(StatSpec spec, QWidget* parent) {
    // Copied out of the spec, because the tap handler lives on after the spec is gone.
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
    // No label is made for an empty detail; tilesShape records whether there is one, so fillTiles
    // does not meet a detail it has no label for.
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

  // Must branch on the period as periodLabel does, or the figure would stand under the wrong
  // caption. A period that is neither week nor month counts as today in both.
  std::int64_t salesFigure(const repo::Dashboard& figures) const {
    return salesPeriod_ == "week"    ? figures.weekSalesPaise
           : salesPeriod_ == "month" ? figures.monthSalesPaise
                                     : figures.todaySalesPaise;
  }

  // The caption is itself the button that opens the period menu. The tile is made for the period
  // chosen now, and another choice makes a new tile instead of changing this one.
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
        // Set before the refresh, which finds another period in the shape and makes the row again
        // with the new caption and figure.
        salesPeriod_ = choice;
        refreshTiles();
        context_.preferences.setValue(salesPeriodKey, choice);
      });
    }
    button->setMenu(menu);
    card->content()->addWidget(button, 0, Qt::AlignLeft);
    card->content()->addWidget(valueLabel(ui::qtext(compact(salesFigure(figures))), card, nullptr));
    // The count at hand is of today's bills, so it would not fit the sales of a week or a month.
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
  HomeDashboard* charts_ = nullptr;  // the dashboard shown, for the key dashboardKey_
  std::optional<std::string> dashboardKey_;
  std::string shownShape_;  // the shape of the tiles made last (tilesShape)
  std::vector<app::Listening> listenings_;
  // Holds the listenings to the three views below; follow() clears it before those views are let
  // go.
  WhileShown* views_ = new WhileShown(this);
  app::ViewPtr<repo::Dashboard> dashboard_;
  app::ViewPtr<std::shared_ptr<const repo::ItemStockList>> items_;
  app::ViewPtr<std::int64_t> stock_;
};

// ---- The phone home

// A recent bill, made once per bill and shown again in place.
class BillCard : public TapCard {
public:
  // The id is fixed for the life of the card, in its tap, its share link and its object names. The
  // other words come from show(), so a card is reused for its own bill and not for another.
  BillCard(HomeContext& context, const std::string& id, QWidget* parent)
      : TapCard([&context, id] { context.router().push("/bill/" + id); }, parent) {
    const l10n::ShellHomeTexts& texts = context.texts();
    setObjectName(ui::qtext("bill-card-" + id));
    content()->setSpacing(0);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    name_ = ui::plainLabel(QString(), {.style = "titleMedium"}, this);
    name_->setObjectName("bill-name");
    // With no minimum and an ignored width hint, a long name cannot push the number and date out
    // of the card; it gets the width they leave.
    name_->setMinimumWidth(0);
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    left->addWidget(name_);
    badge_ = ui::plainLabel(QString(), {.style = "labelSmall"}, this);
    badge_->setObjectName("bill-badge");
    left->addWidget(badge_, 0, Qt::AlignLeft);
    top->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 12, 0);
    number_ = ui::plainLabel(QString(), {.style = "labelLarge"}, this);
    right->addWidget(number_, 0, Qt::AlignRight);
    date_ = ui::plainLabel(QString(), {.style = "bodySmall"}, this);
    ui::setTone(date_, "muted");
    right->addWidget(date_, 0, Qt::AlignRight);
    top->addLayout(right);
    content()->addLayout(top);
    content()->addSpacing(8);

    auto* bottom = new QHBoxLayout;
    // Adds a caption with its value below to the bottom row and returns the value label, for
    // show() to fill.
    const auto amount = [&](const std::string& caption, const char* key) {
      auto* column = new QVBoxLayout;
      column->setSpacing(0);
      auto* captionLabel = ui::plainLabel(caption, {.style = "bodySmall"}, this);
      ui::setTone(captionLabel, "muted");
      column->addWidget(captionLabel);
      auto* value = ui::plainLabel(QString(), {.style = "titleMedium"}, this);
      value->setObjectName(key);
      value->setStyleSheet(QStringLiteral("font-weight: 600;"));
      column->addWidget(value);
      bottom->addLayout(column, 1);
      return value;
    };
    total_ = amount(texts.totalMoney(), "bill-total");
    due_ = amount(texts.colBalanceDue(), "bill-due");
    share_ = iconButton("share", ui::qtext(texts.shareAction()), ui::qtext("bill-share-" + id), this);
    // Opens the same bill page as a tap on the card, with a query that asks for sharing.
    QObject::connect(share_, &QToolButton::clicked, this,
                     [&context, id] { context.router().push("/bill/" + id + "?share=1"); });
    bottom->addWidget(share_);
    bottom->addWidget(ui::iconLabel("chevron_right", 22, "muted", this));
    content()->addLayout(bottom);
  }

  // Hides QWidget::show() for callers holding a BillCard, so making the card itself visible needs
  // the base class. It may be called again and again; labels and styles are touched when they
  // differ.
  void show(const BillCardState& bill) {
    setText(name_, ui::qtext(bill.name));
    setText(badge_, ui::qtext(bill.badge));
    const QColor badgeColour = bill.cancelled ? errorOf(this) : QColor::fromRgb(ui::theme::kPositiveColour);
    // The text in the shade of its colour that reads on the tint behind it.
    const QRgb tint = qRgba(badgeColour.red(), badgeColour.green(), badgeColour.blue(), 31);
    const QPalette& surfaces = palette();
    // Checked against the tint laid over the window colour and over the base colour, so the text
    // suits either surface.
    const QColor badgeText = QColor::fromRgb(ui::theme::withContrast(
        badgeColour.rgb(),
        {ui::theme::over(tint, surfaces.color(QPalette::Window).rgb()),
         ui::theme::over(tint, surfaces.color(QPalette::Base).rgb())},
        ui::theme::kTextContrast));
    const QString look = QStringLiteral("color: %1; background: rgba(%2, %3, %4, 31); border-radius: 8px; "
                                        "padding: 2px 8px; font-weight: 600;")
                             .arg(badgeText.name())
                             .arg(badgeColour.red())
                             .arg(badgeColour.green())
                             .arg(badgeColour.blue());
    if (badge_->styleSheet() != look) badge_->setStyleSheet(look);
    setText(number_, ui::qtext(bill.number));
    setText(date_, ui::qtext(bill.date));
    setText(total_, ui::qtext(bill.total));
    setText(due_, ui::qtext(bill.due));
    // A card not toned yet has no such property, which reads as empty text and equals the case of
    // nothing owed, so no tone is set needlessly.
    if (due_->property("tone").toString() != (bill.owes ? owedRed : "")) ui::setTone(due_, bill.owes ? owedRed : "");
    // Set both ways at each showing, because a bill may be cancelled while its card is kept.
    share_->setVisible(!bill.cancelled);
  }

private:
  QLabel* name_ = nullptr;
  QLabel* badge_ = nullptr;
  QLabel* number_ = nullptr;
  QLabel* date_ = nullptr;
  QLabel* total_ = nullptr;
  QLabel* due_ = nullptr;
  QToolButton* share_ = nullptr;
};

// The quick links, made once; each shows while the person may use it.
class QuickLinks : public ui::Card {
public:
  // Makes the four links in one row of equal widths. Their visibility and icon colours are left to
  // refresh(), which the owner must call before they look right.
  QuickLinks(HomeContext& context, QWidget* parent) : ui::Card(parent), context_(context) {
    const l10n::ShellHomeTexts& texts = context.texts();
    setObjectName("quick-links");
    content()->addWidget(ui::plainLabel(texts.quickLinks(), {.style = "titleSmall"}, this));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    const auto link = [&](const char* key, const char* icon, const std::string& label, std::function<void()> action) {
      auto* tap = new TapCard(std::move(action), this);
      tap->setObjectName(key);
      // Qt writes the namespace separators of a class name as two dashes in a style sheet. The
      // rule takes away the card's own look, so that just the icon's box is seen.
      tap->setStyleSheet("tamvio--ui--Card { background: transparent; border: none; margin: 0; }");
      tap->content()->setContentsMargins(0, 0, 0, 0);
      tap->content()->setSpacing(6);
      auto* box = ui::iconLabel(icon, 24, {}, tap);
      box->setObjectName("quick-link-icon");
      box->setFixedSize(52, 44);
      tap->content()->addWidget(box, 0, Qt::AlignHCenter);
      auto* words = ui::plainLabel(label, {.style = "labelMedium", .wraps = true}, tap);
      words->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      tap->content()->addWidget(words);
      row->addWidget(tap, 1);
      return tap;
    };
    newEntry_ = link("quick-new", "add", texts.newEntry(), [&context, this] {
      // The hook is tested at the press; the link itself is hidden by refresh() while nothing can
      // be offered.
      if (context.showNewMenu) context.showNewMenu(this);
    });
    sales_ = link("quick-sales", "bar_chart", texts.rSales(), [&context] { context.router().push("/reports/sales"); });
    settings_ = link("quick-bill-settings", "receipt_long", texts.billSettings(),
                     [&context] { context.router().push("/settings/transactions"); });
    // Goes to the menu in place of this page, where the two links before it open their page above.
    showAll_ = link("quick-show-all", "apps", texts.showAll(), [&context] { context.router().go("/menu"); });
    content()->addLayout(row);
  }

  // The last of the links in the Tab order, always shown.
  QWidget* lastStop() const { return showAll_; }

  // Called by RecentBills at each of its refreshes. A new entry needs a writable business, a hook
  // that can tell, and at least one thing to offer.
  void refresh() {
    const auto rights = context_.graph.rights();
    newEntry_->setVisible(canWrite(context_.graph) && context_.offersNew && context_.offersNew());
    sales_->setVisible(hasAny(rights, {"reports"}));
    settings_->setVisible(hasAny(rights, {"settings"}));
    // The icons' boxes in the colours of the theme shown now.
    const QString look = QStringLiteral("font-family: 'Material Icons'; font-size: 24px; border-radius: 12px; "
                                        "background: %1; color: %2;")
                             .arg(containerOf(this, primaryOf(this)).name(), primaryOf(this).name());
    // The boxes are made without a tone and get their look here alone, so a theme change shows at
    // the next refresh.
    for (QLabel* box : findChildren<QLabel*>("quick-link-icon")) {
      if (box->styleSheet() != look) box->setStyleSheet(look);
    }
  }

private:
  HomeContext& context_;
  QWidget* newEntry_ = nullptr;
  QWidget* sales_ = nullptr;
  QWidget* settings_ = nullptr;
  QWidget* showAll_ = nullptr;
};

// The first view of the phone home: alerts, quick links and the latest part of the sale documents.
// The links refresh with the bills, but do not depend on them.
class RecentBills : public QWidget {
public:
  RecentBills(HomeContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName("recent-bills");
    QVBoxLayout* column = scrollingColumn(this, 104, "recent-bills-list");
    column->addWidget(new Alerts(context_, this));
    links_ = new QuickLinks(context_, this);
    column->addWidget(links_);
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
  // Takes the sale documents of the business now open. With none open view_ stays null, and
  // refresh() hides the heading and the bills while the links are still updated.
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

  // The list of cards, made when the bills first show (again after a failure
  // or a wait put the view in its place), then kept and shown again in place.
  void showList() {
    // list_ is a guarded pointer that turns null if the view deletes the widget. Being alive is
    // not enough, though: it must also be what the view shows now, or a new list is made.
    if (list_ && bills_->shown() == list_) return;
    list_ = new QWidget;
    list_->setObjectName("recent-bill-cards");
    auto* cards = new QVBoxLayout(list_);
    cards->setContentsMargins(0, 0, 0, 0);
    empty_ = ui::plainLabel(context_.texts().noBillsYet(), {.style = "bodyLarge", .wraps = true}, list_);
    empty_->setObjectName("no-bills-yet");
    empty_->setAlignment(Qt::AlignCenter);
    cards->addWidget(empty_);
    // Rows are matched by bill id: a bill seen before keeps its card, which is filled again. A new
    // list needs a new keeper too, since the old one works on the layout of the old list.
    cards_ = std::make_unique<ui::KeptRows<BillCardState, std::string>>(
        cards, [](const BillCardState& bill) { return bill.id; },
        [this](const BillCardState& bill) { return new BillCard(context_, bill.id, list_); },
        [](QWidget* card, const BillCardState& bill) { static_cast<BillCard*>(card)->show(bill); }, 1);
    bills_->showData(list_);
  }

  void refresh() {
    links_->refresh();
    // The view may exist for someone who may not see bills, so the rights are tested as well.
    const bool shown = view_ && hasAny(context_.graph.rights(), {"billing", "collection", "reports"});
    heading_->setVisible(shown);
    bills_->setVisible(shown);
    if (!shown) return;
    const auto& value = view_->value();
    if (!value.hasValue()) {
      // Either call puts something else in the list's place, which showList() notices the next
      // time there are bills.
      value.error() ? bills_->showError(value.error()) : bills_->showLoading();
      return;
    }
    showList();
    const auto& bills = *value.value();
    empty_->setVisible(bills.empty());
    // One date formatter for the cards, made again only when the language changed: ICU's are dear to make.
    const std::string& locale = context_.texts().localeName();
    if (!dates_ || dates_->localeName() != l10n::languageOf(locale)) dates_.emplace(locale);
    std::vector<BillCardState> shownBills;
    // The cast keeps the comparison between unsigned numbers. The order is that of the view, with
    // no sorting here.
    for (std::size_t i = 0; i < bills.size() && i < std::size_t(recentBillsShown); ++i) {
      shownBills.push_back(billCardState(context_.texts(), *dates_, bills[i]));
    }
    cards_->show(shownBills);
    // Cards made later would otherwise come late in the Tab order, whatever their place in the
    // list, so the chain is laid again after each showing.
    ui::chainFocusInLayout(list_->layout(), links_->lastStop());
  }

  HomeContext& context_;
  QuickLinks* links_ = nullptr;
  QLabel* heading_ = nullptr;
  ui::AsyncView* bills_ = nullptr;
  // Guarded because the view that shows the list may delete it.
  QPointer<QWidget> list_;
  QLabel* empty_ = nullptr;
  std::unique_ptr<ui::KeptRows<BillCardState, std::string>> cards_;
  std::vector<app::Listening> listenings_;
  WhileShown* viewListening_ = new WhileShown(this);
  app::ViewPtr<std::vector<repo::BillSummary>> view_;
  std::optional<l10n::DateTexts> dates_;
};

// Stacks the bills and, if there is one, the parties list, with a switch above them. The bills
// must be added first, as the switch counts on them being at index 0 and the parties at index 1.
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

// The name is trimmed first, so " Asha " with phone 555 gives "Asha (555)". A blank name gives the
// bare "555", but for a person with the "owner" right the word for owner takes the name's place
// before the phone. Without a session or an active user there is no greeting.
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

// A missing or unknown stored period becomes "today", so Figures starts with one of the three
// periods its menu offers.
std::string storedSalesPeriod(const platform::Preferences& preferences) {
  const auto stored = preferences.value(salesPeriodKey);
  return stored && (*stored == "today" || *stored == "week" || *stored == "month") ? *stored : "today";
}

// Makes neither layout yet: which one fits depends on a width that is known once the screen is
// shown or resized.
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
  // Chosen here as well as on resize, so a page is in place at every showing even if the size did
  // not change.
  choose();
}

void HomeScreen::choose() {
  // Without the hook a window of 900 or more is wide and one of 899 is not. The window is measured
  // there, not this widget.
  const bool wide = context_.wideLayout ? context_.wideLayout(this) : window()->width() >= 900;
  // A reference to the member pointer, so the widget made below is stored in desktop_ or phone_
  // itself.
  QWidget*& shown = wide ? desktop_ : phone_;
  // Each layout is made when first needed and then kept, so crossing the width limit and back
  // finds the same widget with its scroll place and choices.
  if (shown == nullptr) {
    shown = wide ? static_cast<QWidget*>(new Figures(context_, false, this)) : new PhoneHome(context_, this);
    stack_->addWidget(shown);
  }
  if (current_ != shown) {
    current_ = shown;
    stack_->setCurrentWidget(shown);
  }
}

// Shows the same figures column as the wide home in its phone form. It is a page of its own and
// makes its own Figures, which shares the context but no widgets with HomeScreen.
PhoneDashboard::PhoneDashboard(HomeContext& context, QWidget* parent) : QWidget(parent) {
  setObjectName("phone-dashboard");
  new ui::MessageBarHost(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new Figures(context, true, this));
}

}  // namespace tamvio::features::home
