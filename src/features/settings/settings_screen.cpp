/*
 * Builds the settings page once and afterwards only changes its texts and which rows are visible.
 * build() makes the tiles and dividers, all hidden. watch() binds the live views of the business,
 * the pending count and the refused changes, and a change in one of them, in the session or in the
 * sync status leads to redraw(). That fills the texts, works out allowed_ from the rights and
 * facts, and ends in showFound(), which applies the search to allowed_ and shows the rows that
 * match. Typing in the search runs showFound() alone.
 */
#include "features/settings/settings_screen.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app/errors/error_hooks.h"
#include "app/providers/look_notifier.h"
#include "app/providers/print_settings.h"
#include "app/providers/provider_graph.h"
#include "app/providers/sync_status.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "app/root/shell_slots.h"
#include "app/router/router.h"
#include "core/moment.h"
#include "data/account/session_notifier.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "data/sync/sync_engine.h"
#include "features/settings/profile_dialog.h"
#include "features/settings/scanner_settings.h"
#include "features/settings/settings_parts.h"
#include "features/settings/theme_screen.h"
#include "features/settings/tile_row.h"
#include "features/settings/setup/printer_settings_tile.h"
#include "l10n/areas/settings.h"
#include "ui/business_time.h"
#include "ui/busy_run.h"
#include "ui/dialog_frame.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"

namespace tamvio::features::settings {
namespace {

using ui::qtext;

QWidget* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setObjectName("settings-divider");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setForegroundRole(QPalette::Mid);
  return line;
}

// A refused change's row: what was refused over the reason.
class RefusedRowWidget : public QWidget {
public:
  explicit RefusedRowWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("needs-attention-row");
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 2, 0, 2);
    lines->setSpacing(0);
    what_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true}, this);
    lines->addWidget(what_);
    reason_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
    lines->addWidget(reason_);
  }
  // Sets only texts that differ, so a redraw with the same rows leaves the labels untouched. The
  // name hides QWidget::show() for callers that hold this type.
  void show(const RefusedRow& row) {
    if (what_->text() != qtext(row.what)) what_->setText(qtext(row.what));
    if (reason_->text() != qtext(row.reason)) reason_->setText(qtext(row.reason));
  }

private:
  QLabel* what_;
  QLabel* reason_;
};

}  // namespace

// Keeps one RefusedRowWidget per refused change, keyed by opId. The holder must have its box
// layout before this is constructed, because the layout is read from it here. The cast in the last
// function relies on the function before it making nothing but RefusedRowWidget.
class RefusedRowsView : public ui::KeptRows<RefusedRow, std::string> {
public:
  explicit RefusedRowsView(QWidget* holder)
      : KeptRows(
            static_cast<QBoxLayout*>(holder->layout()), [](const RefusedRow& row) { return row.opId; },
            [holder](const RefusedRow&) { return new RefusedRowWidget(holder); },
            [](QWidget* widget, const RefusedRow& row) { static_cast<RefusedRowWidget*>(widget)->show(row); }) {}
};

// The order matters: the notifiers come first because build() dereferences them, then the list and
// the search field, then build(), and watch() last, because its redraw() writes into the tiles.
// The starting query is put in the field before textChanged is connected; it takes effect through
// that first redraw().
SettingsScreen::SettingsScreen(app::PageContext& context, std::string query,
                               std::function<void(QWidget*)> openPrinterSettings, QWidget* parent)
    : QWidget(parent), context_(context), query_(std::move(query)), openPrinterSettings_(std::move(openPrinterSettings)) {
  setObjectName("settings-screen");
  new ui::MessageBarHost(this);
  // ownLook_ exists only when the context brings no look notifier; build() picks between the two
  // by the same test, so one of them is there for the theme tile.
  if (context_.look == nullptr) {
    ownLook_ = std::make_unique<app::LookNotifier>(context_.preferences);
    ownLook_->build();
  }
  scanner_ = std::make_unique<BarcodeScannerNotifier>(context_.preferences);
  scale_ = std::make_unique<ScaleFormatNotifier>(context_.preferences);
  const l10n::SettingsTexts& t = context_.texts();
  auto* column = new QVBoxLayout(this);
  auto* title = ui::plainLabel(t.settings(), {.style = "titleLarge", .wraps = true}, this);
  title->setObjectName("settings-title");
  column->addWidget(title);

  auto* body = new QWidget;
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  search_ = new QLineEdit(qtext(query_), body);
  search_->setObjectName("settings-search");
  search_->setPlaceholderText(qtext(t.searchSettings()));
  search_->setAccessibleName(qtext(t.searchSettings()));
  search_->setClearButtonEnabled(true);
  search_->addAction(ui::glyphIcon("search", palette().color(QPalette::PlaceholderText)), QLineEdit::LeadingPosition);
  bodyColumn->addWidget(search_);
  auto* listHolder = new QWidget(body);
  list_ = new QVBoxLayout(listHolder);
  list_->setContentsMargins(0, 8, 0, 0);
  list_->setSpacing(0);
  bodyColumn->addWidget(listHolder);
  nothing_ = ui::plainLabel(t.noResults(), {.style = "bodyLarge", .tone = "muted", .wraps = true}, body);
  nothing_->setObjectName("settings-nothing-found");
  nothing_->setAlignment(Qt::AlignCenter);
  bodyColumn->addWidget(nothing_);
  bodyColumn->addStretch(1);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("settings-scroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(new ui::Narrow(body, 640));
  column->addWidget(scroll, 1);

  build();
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    query_ = text.toStdString();
    showFound();  // the tiles' texts and the rights are as they were: only the search runs again
  });
  // Enter in the search opens the first tile found, as the menu's search does.
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    // With an empty query every allowed tile is on show, and Enter would open the first of them
    // although nothing was searched for.
    if (query_.empty()) return;
    for (const SettingsTile& tile : allowed_) {
      // Goes through allowed_ in its order and skips rows the search has hidden. The
      // needs-attention entry is a plain QWidget around its tile, so the cast gives null and Enter
      // passes over it.
      if (auto* row = qobject_cast<QPushButton*>(tiles_[tile.id]); row != nullptr && row->isVisible()) {
        row->click();
        return;
      }
    }
  });
  listenings_.push_back(context_.graph.session().changed.listen([this] { redraw(); }));
  // The live views belong to the repository, so after a change of it they are fetched again and
  // not merely redrawn.
  listenings_.push_back(context_.graph.repositoryChanged.listen([this] { watch(); }));
  if (context_.syncStatus != nullptr) listenings_.push_back(context_.syncStatus->changed.listen([this] { redraw(); }));
  watch();
  setFocusProxy(search_);
}

// Defined here because RefusedRowsView, held by a unique_ptr member, is a complete type only in
// this file.
SettingsScreen::~SettingsScreen() = default;

// Binds the three views anew and redraws once at the end, so the page also shows values that were
// there before the binding. The constructor relies on this for its first drawing.
void SettingsScreen::watch() {
  business_ = app::watched<app::LiveView<std::optional<data::local::BusinessData>>>(
      [&] { return context_.graph.views().business(); }, businessListening_, [this] { redraw(); });
  pending_ = app::watched<app::LiveView<std::int64_t>>([&] { return context_.graph.views().pending(); },
                                                           pendingListening_, [this] { redraw(); });
  rejections_ = app::watched<app::LiveView<std::vector<data::local::SyncRejection>>>(
      [&] { return context_.graph.views().rejections(); }, rejectionsListening_, [this] { redraw(); });
  redraw();
}

// Needs all three: an active business, one that can be written to, and the "settings" edit right.
// It is asked at each click and each redraw and not stored, so a change of rights or of business
// counts at once.
bool SettingsScreen::mayEditSettings() const {
  const auto business = context_.graph.activeBusiness();
  const auto& rights = context_.graph.editRights();
  return business && business->canWrite && std::find(rights.begin(), rights.end(), "settings") != rights.end();
}

void SettingsScreen::open(const std::string& route) { context_.router().push(route); }

TileRow* SettingsScreen::routeTile(TileId id, const char* icon, const std::string& title, const std::string& subtitle,
                                   int maxLines) {
  auto* tile = new TileRow(icon, qtext(title), QString());
  tile->setSubtitle(qtext(subtitle), maxLines);
  tile->showForward();
  tiles_[id] = tile;
  return tile;
}

// Makes a row for each tile id, whatever the rights, and registers it in tiles_; redraw() and
// showFound() then work by id. An id that allowedTiles() can return needs its row here, since
// redraw() dereferences tiles_[id] without a test. Texts that depend on data are left empty for
// redraw() to fill.
void SettingsScreen::build() {
  const l10n::SettingsTexts& t = context_.texts();
  const auto add = [this](TileId id, QWidget* tile) {
    tiles_[id] = tile;
    list_->addWidget(tile);
    // Rows and dividers start hidden, and showFound() alone decides which appear, so no tile
    // flashes up before the rights are known.
    tile->hide();
  };
  const auto addDivider = [this](TileId before) {
    QWidget* line = divider(this);
    dividers_[before] = line;
    list_->addWidget(line);
    line->hide();
  };
  const auto routed = [&](TileId id, const char* icon, const std::string& title, const std::string& subtitle,
                          const char* route, int maxLines = 0) {
    TileRow* tile = routeTile(id, icon, title, subtitle, maxLines);
    add(id, tile);
    // The route is kept as a bare pointer, which holds because the callers pass string literals; a
    // pointer into a temporary string would dangle by the time of the click.
    connect(tile, &QPushButton::clicked, this, [this, route] { open(route); });
  };

  auto* business = new TileRow("storefront", QString(), QString());
  businessEditMark_ = ui::iconLabel("edit", 20, "muted", business);
  businessEditMark_->setObjectName("business-edit-mark");
  business->setTrailing(businessEditMark_);
  add(TileId::business, business);
  connect(business, &QPushButton::clicked, this, [this] {
    // The tile stays clickable for users who may not edit; the click then does nothing, and
    // redraw() hides the edit mark.
    if (mayEditSettings()) app::detached(editProfile(), ui::reportUnhandled);
  });
  auto* terms = new TileRow("event", qtext(t.paymentTerms()), QString());
  add(TileId::paymentTerms, terms);
  connect(terms, &QPushButton::clicked, this, [this] {
    if (mayEditSettings()) app::detached(choosePaymentTerms(), ui::reportUnhandled);
  });
  routed(TileId::productSettings, "inventory_2", t.productSettings(), t.productSettingsHint(), "/settings/products");
  routed(TileId::backup, "backup", t.backupTitle(), t.backupHint(), "/settings/backup");
  routed(TileId::billHistory, "history", t.rBillHistory(), t.rBillHistoryHint(), "/reports/bill-history", 2);
  routed(TileId::gstFiled, "task_alt", t.gstFiledTitle(), t.gstFiledHint(), "/settings/gst-filed", 2);
  routed(TileId::closeYear, "lock_clock", t.closeYearTitle(), t.closeYearHint(), "/settings/close-year", 2);

  addDivider(TileId::syncNow);
  auto* sync = new TileRow("sync", qtext(t.syncNow()), QString());
  add(TileId::syncNow, sync);
  connect(sync, &QPushButton::clicked, this, [this] {
    // The engine comes from the sync status when the context has one, else from the graph. Without
    // an engine the click does nothing.
    auto engine = context_.syncStatus != nullptr ? context_.syncStatus->engine() : context_.graph.syncEngine();
    // Its failures show in the sync status, not here.
    if (engine) app::detached(engine->syncNow(), [](std::exception_ptr) {});
  });
  auto* attention = new QWidget;
  auto* attentionColumn = new QVBoxLayout(attention);
  attentionColumn->setContentsMargins(0, 0, 0, 0);
  attentionColumn->setSpacing(0);
  attentionTile_ = new TileRow("error", QString(), qtext(t.needsAttentionHint()), attention);
  attentionTile_->setObjectName("needs-attention-tile");
  if (auto* mark = attentionTile_->findChild<QLabel*>("tile-icon")) ui::setTone(mark, "error");
  attentionColumn->addWidget(attentionTile_);
  attentionRows_ = new QWidget(attention);
  attentionRows_->setObjectName("needs-attention-rows");
  auto* rowsColumn = new QVBoxLayout(attentionRows_);
  rowsColumn->setContentsMargins(52, 0, 12, 8);
  attentionColumn->addWidget(attentionRows_);
  attentionRows_->hide();
  // Comes after the rows' layout is made, because the view takes its layout from the holder.
  refusedRows_ = std::make_unique<RefusedRowsView>(attentionRows_);
  // Toggles by the widget's own hidden flag. isVisible() would also depend on the parents being on
  // screen.
  connect(attentionTile_, &QPushButton::clicked, this, [this] { attentionRows_->setVisible(attentionRows_->isHidden()); });
  add(TileId::needsAttention, attention);

  addDivider(TileId::language);
  auto* language = new TileRow("translate", qtext(t.language()), QString());
  language_ = new QComboBox;
  language_->setObjectName("settings-language");
  language_->setAccessibleName(qtext(t.language()));
  // Each entry carries its language code as item data, so the handler below reads the code from
  // the entry and does not depend on the table's order.
  for (const LanguageChoice& choice : kLanguages) language_->addItem(QString::fromUtf8(choice.shown), choice.code);
  language->setTrailing(language_);
  language->setFocusPolicy(Qt::NoFocus);  // the drop-down takes the focus
  add(TileId::language, language);
  // activated comes only from a choice by the user, so the index that redraw() sets does not write
  // the locale back to the account.
  connect(language_, &QComboBox::activated, this, [this](int index) {
    const std::string code = language_->itemData(index).toString().toStdString();
    app::detached(context_.account.setLocale(code), ui::reportUnhandled);
  });
  app::LookNotifier& look = context_.look != nullptr ? *context_.look : *ownLook_;
  auto* theme = new ThemeSettingsTile(look, t);
  add(TileId::theme, theme);
  connect(theme, &QPushButton::clicked, this, [this] { open("/settings/theme"); });
  add(TileId::barcodeScanner, new BarcodeScannerTile(*scanner_, t));
  add(TileId::scaleLabels, new ScaleLabelsTile(*scale_, t));
  auto* printing = new TileRow("print", qtext(t.printing()), QString());
  printing->showForward();
  add(TileId::printing, printing);
  connect(printing, &QPushButton::clicked, this, [this] {
    if (openPrinterSettings_) openPrinterSettings_(this);
  });
  // The paper and the printer of this computer, as the printing tile tells them; it follows every save.
  auto& printSettings = context_.graph.printSettings();
  const auto showPrinting = [this, printing] {
    const auto& value = context_.graph.printSettings().value();
    // Until the print settings have been read, the subtitle is made from a default PrintSettings.
    const app::PrintSettings shown = value.hasValue() ? *value.value() : app::PrintSettings{};
    printing->setSubtitle(qtext(setup::printSettingsSubtitle(context_.texts(), shown)));
  };
  listenings_.push_back(printSettings.changed.listen(showPrinting));
  showPrinting();
  routed(TileId::errorReport, "bug_report", t.errReportTitle(), t.errReportHint(), "/settings/errors", 2);
  routed(TileId::transactions, "receipt_long", t.trTitle(), t.trSubtitle(), "/settings/transactions");
  routed(TileId::firmsGodowns, "domain", t.firmsGodownsTitle(), t.firmsGodownsHint(), "/settings/firms", 2);
  routed(TileId::godowns, "warehouse", t.godownsTitle(), t.godownsHint(), "/settings/godowns", 2);
  routed(TileId::loyalty, "loyalty", t.loyaltyTitle(), t.loyaltySubtitle(), "/settings/loyalty");
  routed(TileId::recycleBin, "delete", t.binTitle(), t.binSubtitle(), "/settings/recycle-bin");
  routed(TileId::taxes, "percent", t.tgTitle(), t.tgSubtitle(), "/settings/taxes");
  routed(TileId::printSetup, "print", t.psTitle(), t.psSubtitle(), "/settings/print-setup");
  routed(TileId::users, "group", t.users(), t.usersSubtitle(), "/settings/users");
  routed(TileId::devices, "devices", t.devices(), t.devicesSubtitle(), "/settings/devices");

  addDivider(TileId::switchBusiness);
  auto* switchBusiness = new TileRow("swap_horiz", qtext(t.switchBusiness()), QString());
  add(TileId::switchBusiness, switchBusiness);
  connect(switchBusiness, &QPushButton::clicked, this, [this] {
    if (context_.shell != nullptr && context_.shell->showSwitchBusiness) context_.shell->showSwitchBusiness(this);
  });
  auto* logout = new TileRow("logout", qtext(t.logout()), QString());
  add(TileId::logout, logout);
  connect(logout, &QPushButton::clicked, this, [this] { app::detached(confirmLogout(), ui::reportUnhandled); });
}

// Brings texts, rights and rows in line with the current data. It may run before a view has a
// value: the business then counts as not loaded, pending as 0 and the refused list as empty. It
// must end with showFound(), because allowed_ has been replaced and the visible rows follow from
// it.
void SettingsScreen::redraw() {
  const l10n::SettingsTexts& t = context_.texts();
  // Three things can be absent: the view itself, its first value, and the business inside that
  // value. businessRow is null in each case, and otherwise points into the view's value without a
  // copy.
  const auto* businessRow = business_ && business_->value().hasValue() && business_->value().value()->has_value()
                                ? &**business_->value().value()
                                : nullptr;
  const std::int64_t pending = pending_ && pending_->value().hasValue() ? *pending_->value().value() : 0;
  // Static, so that the reference below has an empty list to bind to when there is no answer yet.
  static const std::vector<data::local::SyncRejection> none;
  const auto& refused =
      rejections_ && rejections_->value().hasValue() ? *rejections_->value().value() : none;

  TileFacts facts;
  facts.visibleRights = context_.graph.rights();
  facts.businessLoaded = businessRow != nullptr;
  facts.businessName = businessRow ? businessRow->name : std::string();
  facts.multiGodown = businessRow && businessRow->multiGodown;
  facts.refusedCount = std::int64_t(refused.size());
  allowed_ = allowedTiles(t, facts);
  // Without a callback the printing tile could do nothing, so it is taken out of allowed_; it then
  // neither shows nor turns up in a search.
  if (!openPrinterSettings_) {
    std::erase_if(allowed_, [](const SettingsTile& tile) { return tile.id == TileId::printing; });
  }

  const bool edit = mayEditSettings();
  // With no business loaded these three tiles keep their former texts; facts.businessLoaded tells
  // allowedTiles() about it.
  if (businessRow != nullptr) {
    auto* business = static_cast<TileRow*>(tiles_[TileId::business]);
    business->setTitle(qtext(businessRow->name));
    business->setSubtitle(qtext(businessSummary(t, businessRow->gstMode, businessRow->gstin, businessRow->upiId)));
    businessEditMark_->setVisible(edit);
    auto* terms = static_cast<TileRow*>(tiles_[TileId::paymentTerms]);
    terms->setSubtitle(qtext(paymentTermText(t, currentPaymentTerm(businessRow->paymentTermsDays))));
    static_cast<TileRow*>(tiles_[TileId::closeYear])
        ->setSubtitle(qtext(businessRow->booksClosedUntil ? t.closeYearClosedHint() : t.closeYearHint()), 2);
  }
  std::optional<std::string> lastSync;
  if (context_.syncStatus != nullptr) {
    if (const auto status = context_.syncStatus->status(); status && status->lastSync) {
      // The moment is turned into the business's time first, then written as a short time of day
      // in the format of the texts' locale, without a date.
      const QDateTime at = ui::businessDateTime(*status->lastSync);
      lastSync = QLocale(qtext(t.localeName())).toString(at.time(), QLocale::ShortFormat).toStdString();
    }
  }
  static_cast<TileRow*>(tiles_[TileId::syncNow])->setSubtitle(qtext(syncSummary(t, pending, lastSync)));
  attentionTile_->setTitle(qtext(t.needsAttention(facts.refusedCount)));
  refusedRows_->show(refusedRows(t, refused));
  std::vector<QWidget*> rows;
  // Looked up after show(), which has brought the kept widgets in line with `refused`; the list
  // follows the order of `refused`, not the order in which the widgets were made.
  for (const auto& rejection : refused) rows.push_back(refusedRows_->find(rejection.opId));
  ui::stackInOrder(rows);
  const auto& session = context_.graph.session().state().value();
  const auto view = session && *session ? *session : nullptr;
  {
    // Setting the index here only mirrors the session, so the drop-down's signals are held back. A
    // session without a locale selects English.
    const QSignalBlocker quiet(language_);
    language_->setCurrentIndex(languageIndex(view && !view->locale.empty() ? view->locale : "en"));
  }
  const auto user = view ? view->activeUser : nullptr;
  // A user without a name is shown by phone number, and with no active user the line is empty.
  static_cast<TileRow*>(tiles_[TileId::logout])
      ->setSubtitle(user ? qtext(user->name.empty() ? user->phone : user->name) : QString());

  for (const SettingsTile& tile : allowed_) {
    const QString name = qtext("settings-tile-" + tile.key);
    if (tiles_[tile.id]->objectName() != name) tiles_[tile.id]->setObjectName(name);
  }
  showFound();
}

// Compares the search result with what is on show and touches only the rows that differ. It takes
// allowed_ as it stands, so redraw() must have set it for the current rights.
void SettingsScreen::showFound() {
  const SearchResult result = searchTiles(allowed_, query_);
  std::map<TileId, bool> shown;
  std::map<TileId, bool> lines;
  for (const ShownTile& each : result.tiles) {
    shown[each.tile->id] = true;
    if (each.dividerBefore) lines[each.tile->id] = true;
  }
  std::vector<std::pair<QWidget*, bool>> changes;
  for (auto& [id, tile] : tiles_) {
    // Equal means wrong here: a hidden row (true) that was found (true) must appear, and a visible
    // row (false) that was not found (false) must go. isHidden() is the row's own flag, so this
    // also works before the page is on screen.
    if (tile->isHidden() == shown.contains(id)) changes.emplace_back(tile, shown.contains(id));
  }
  for (auto& [id, line] : dividers_) {
    if (line->isHidden() == lines.contains(id)) changes.emplace_back(line, lines.contains(id));
  }
  // A row shown inside a visible list lays the whole list out again at once,
  // so showing twenty of them cost twenty layouts of the page per key: the
  // list is hidden while its rows change and laid out once when it returns.
  // The focus goes back to the row that had it.
  QWidget* holder = list_->parentWidget();
  // One change costs one layout anyway, and a holder that is not visible lays nothing out, so
  // hiding it pays only for two or more changes on a visible list.
  const bool batch = changes.size() > 1 && holder->isVisible();
  // Remembered before the holder is hidden, because hiding it moves the focus elsewhere. The focus
  // is given back only if that row is still visible after the search; when it was in the search
  // field, outside the holder, it is left alone.
  QPointer<QWidget> focused = QApplication::focusWidget();
  const bool focusInList = focused != nullptr && holder->isAncestorOf(focused);
  if (batch) holder->hide();
  for (const auto& [widget, visible] : changes) widget->setVisible(visible);
  if (batch) holder->show();
  if (batch && focusInList && focused && focused->isVisible() && QApplication::focusWidget() != focused) {
    focused->setFocus(Qt::OtherFocusReason);
  }
  nothing_->setVisible(result.nothingFound);
}

// Asks for a payment term and writes it only if it changes something. Does nothing until the
// business has loaded. The stored value is copied before the dialog opens, and the change is
// worked out against that copy.
QCoro::Task<void> SettingsScreen::choosePaymentTerms() {
  const l10n::SettingsTexts& t = context_.texts();
  if (!business_ || !business_->value().hasValue() || !business_->value().value()->has_value()) co_return;
  const auto stored = (*business_->value().value())->paymentTermsDays;
  const int current = currentPaymentTerm(stored);
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(this, "payment-terms-dialog", qtext(t.paymentTerms()), &column);
  column->addWidget(ui::plainLabel(t.paymentTerms(), {.style = "titleLarge", .wraps = true}, dialog));
  // Shared between the row handlers and this coroutine, so the choice can still be read once the
  // dialog has closed. The inner optional stays empty when the dialog is closed without a pick.
  auto chosen = std::make_shared<std::optional<int>>();
  QPushButton* first = nullptr;
  for (int days : kPaymentTermChoices) {
    auto* row = new QPushButton(qtext(paymentTermText(t, days)), dialog);
    // A negative number of days means no term: -1 would give "payment-terms-off", while 15 would
    // give "payment-terms-15".
    row->setObjectName(QString("payment-terms-%1").arg(days < 0 ? QString("off") : QString::number(days)));
    row->setProperty("kind", "text");
    row->setStyleSheet("text-align: left;");
    if (days == current) {
      ui::setGlyphIcon(row, "check");
      first = row;
    }
    column->addWidget(row);
    connect(row, &QPushButton::clicked, dialog, [dialog, chosen, days] {
      *chosen = days;
      dialog->accept();
    });
  }
  if (first != nullptr) first->setFocus();
  // The page can be deleted while the dialog is open, so it is tested through this pointer before
  // any member is used again.
  QPointer<SettingsScreen> self(this);
  co_await ui::openUntilClosed(dialog);
  if (!self || !*chosen) co_return;
  // No value means that the pick leaves the stored term as it was, and nothing is written.
  const auto change = paymentTermsChange(stored, **chosen);
  if (!change) co_return;
  try {
    context_.graph.repository()->settings().updateBusiness(*change);
  } catch (...) {
    if (self) ui::showError(this, context_.texts(), std::current_exception());
  }
}

// Words the question by the unsent changes: with 0 pending it is the plain one, with 3 it names
// the 3. The count is taken when the dialog opens and does not follow later changes.
QCoro::Task<void> SettingsScreen::confirmLogout() {
  const l10n::SettingsTexts& t = context_.texts();
  const std::int64_t pending = pending_ && pending_->value().hasValue() ? *pending_->value().value() : 0;
  auto asking = ui::ask(this, {.key = "logout-dialog",
                               .title = qtext(t.logout()),
                               .no = qtext(t.filesCancel()),
                               .yes = qtext(t.logout()),
                               .yesByDefault = true,
                               .lines = {{.text = qtext(pending < 1 ? t.logoutConfirm() : t.logoutPending(pending)),
                                          .name = "logout-question",
                                          .style = "bodyMedium"}},
                               .noName = "logout-cancel",
                               .yesName = "logout-yes"});
  QPointer<SettingsScreen> self(this);
  const bool yes = co_await std::move(asking);
  if (!self || !yes) co_return;
  // Last step on purpose: logging out may take this page away, so no member is used after the
  // wait.
  co_await context_.account.logout();
}

// Returns quietly while no business is loaded; otherwise the dialog starts from the business now
// on show. Whether the user may edit is checked by the tile's click handler, not here.
QCoro::Task<void> SettingsScreen::editProfile() {
  if (!business_ || !business_->value().hasValue() || !business_->value().value()->has_value()) co_return;
  co_await editBusinessProfile(this, context_, **business_->value().value());
}

}  // namespace tamvio::features::settings
