/*
 * Builds and runs the page where a business edits the prefix and start number of each numbered
 * kind of document and sets a few switches. The business record is watched, and each change runs
 * redraw(), which makes the draft and the page's widgets once and afterwards only sets their
 * values. Edits of prefixes and start numbers go into the draft, refreshRows() shows them, and
 * save() writes them together. The switches skip the draft and are written as soon as they are
 * pressed. The order to keep is draft, started kinds, widgets, rows, because each step reads what
 * the one before it made.
 */
#include "features/settings/setup/transactions_screen.h"

#include <QtCore/QPointer>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <vector>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "core/text.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/settings_commands.h"
#include "domain/billing/transaction_prefixes.h"
#include "features/settings/setup/bill_fields_section.h"
#include "features/settings/setup/charges_dialog.h"
#include "features/settings/setup/document_names_dialog.h"
#include "l10n/areas/settings_setup.h"
#include "ui/busy_indicator.h"
#include "ui/busy_run.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::setup {

using domain::billing::TransactionPrefixes;
using ui::qtext;

namespace {

// Width of the list in pixels, not of the window: at 599 the kinds stand one under another, at 600
// two across.
constexpr int kTwoAcrossFrom = 600;

// The tone changes, and the label is styled again, only when it differs.
void keepTone(QLabel* label, const char* tone) {
  if (label->property("tone").toString() != QLatin1String(tone)) ui::setTone(label, tone);
}

}  // namespace

// Makes only the frame: the title bar, the save button and the scrolling list with its busy mark.
// The rest waits for build(), as it needs a business record to show.
TransactionsScreen::TransactionsScreen(app::PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName("transactions-screen");
  new ui::MessageBarHost(this);
  auto* column = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto* title =
      ui::plainLabel(l10n::SettingsSetupTexts::of(context_.texts()).trTitle(), {.style = "titleLarge", .wraps = true});
  title->setObjectName("transactions-title");
  bar->addWidget(title, 1);
  saveButton_ =
      ui::pickerButton(qtext(l10n::SettingsSetupTexts::of(context_.texts()).save()), nullptr, "transactions-save", this);
  ui::setGlyphIcon(saveButton_, "check");
  bar->addWidget(saveButton_);
  column->addLayout(bar);
  connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
  list_ = new QWidget;
  list_->setObjectName("transactions-list");
  auto* listColumn = new QVBoxLayout(list_);
  // Until the business reads: the busy mark, then the page (made once) in its place.
  auto* waiting = new ui::BusyIndicator;
  waiting->setObjectName("transactions-loading");
  waiting_ = waiting;
  listColumn->addWidget(waiting_, 0, Qt::AlignCenter);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(new ui::Narrow(list_, 820));
  column->addWidget(scroll, 1);
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { businessChanged(); });
  // Must come last, since it reaches redraw() at once, and that uses waiting_, saveButton_ and
  // list_.
  businessChanged();
}

TransactionsScreen::~TransactionsScreen() = default;

// The rights are asked for anew on each call and not kept, so a changed right counts from the next
// redraw, press or save.
bool TransactionsScreen::mayEdit() const {
  const auto rights = context_.graph.rights();
  return std::find(rights.begin(), rights.end(), "settings") != rights.end();
}

// Runs at the start and whenever the repository changes, so that the page follows the view that
// belongs to the present graph. The closing redraw() shows the state of that view at once, without
// waiting for its first notice.
void TransactionsScreen::businessChanged() {
  business_ = app::watched<app::LiveView<std::optional<data::local::BusinessData>>>(
      [&] { return context_.graph.views().business(); }, businessListening_, [this] { redraw(); });
  redraw();
}

// Finds the kinds whose numbering has already begun, which numberingCell() needs to settle a
// kind's row. With edits, the question is put for the prefixes in the draft, otherwise for none in
// particular. The answer depends on the prefix, so each change of a prefix has to call this before
// the rows are drawn again. Without a repository, or after an error, started_ keeps its former
// content.
void TransactionsScreen::recomputeStarted(bool withEdits) {
  try {
    auto repository = context_.graph.repository();
    if (!repository) return;
    started_ =
        repository->documents().startedKinds(withEdits && draft_ ? std::optional(draft_->prefixes()) : std::nullopt);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

void TransactionsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Before the first record there are no cells to place. After that the grid is made again only
  // when the width crosses the limit: from 590 to 610 it is, from 610 to 700 it is not.
  if (content_ != nullptr && (list_->width() >= kTwoAcrossFrom) != twoAcross_) placeCells();
}

// Makes the widgets of one kind with empty texts; showOffers() fills the menu and refreshRows()
// the rest. The cell has no parent yet and gets one when placeCells() puts its grid into the page.
// The object names are all built from the kind, so they stay distinct between cells.
TransactionsScreen::KindCell TransactionsScreen::makeCell(const std::string& kind) {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  const QString key = "numbering-" + qtext(kind);
  KindCell made;
  made.cell = new QWidget;
  made.cell->setObjectName(key);
  auto* across = new QHBoxLayout(made.cell);
  across->setContentsMargins(0, 0, 0, 0);
  across->setSpacing(8);
  auto* prefixColumn = new QVBoxLayout;
  prefixColumn->setSpacing(2);
  prefixColumn->addWidget(
      ui::plainLabel(documentKindName(texts, kind), {.style = "labelMedium", .tone = "muted", .wraps = true}));
  made.prefix = ui::pickerButton({}, "outlined", key + "-prefix", nullptr);
  made.prefix->setToolTip(qtext(documentKindName(texts, kind)));
  made.menu = new QMenu(made.prefix);
  made.menu->setObjectName(key + "-menu");
  made.prefix->setMenu(made.menu);
  prefixColumn->addWidget(made.prefix);
  made.note = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true});
  made.note->setObjectName(key + "-note");
  prefixColumn->addWidget(made.note);
  across->addLayout(prefixColumn, 3);

  auto* startColumn = new QVBoxLayout;
  startColumn->setSpacing(2);
  startColumn->addWidget(ui::plainLabel(texts.trStartFrom(), {.style = "labelMedium", .tone = "muted", .wraps = true}));
  made.start = new QLineEdit;
  made.start->setObjectName(key + "-start");
  made.start->setAccessibleName(qtext(texts.trStartFrom()));
  made.start->setInputMethodHints(Qt::ImhDigitsOnly);
  startColumn->addWidget(made.start);
  made.startNote = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true});
  made.startNote->setObjectName(key + "-start-note");
  startColumn->addWidget(made.startNote);
  across->addLayout(startColumn, 2);
  // textEdited comes only from the user's typing, not from setText(), so refreshRows() can fill
  // the box without its text coming back here as an edit. The draft is there by then, because
  // redraw() makes it before it calls build().
  connect(made.start, &QLineEdit::textEdited, this, [this, kind](const QString& text) {
    // The text is kept just as typed, beside the draft. Its presence is what tells refreshRows()
    // to leave this box alone.
    startTexts_[kind] = text.toStdString();
    draft_->typeStart(kind, text.toStdString());
    refreshRows();
  });
  return made;
}

// The menu's entries change only when the offers do (the business's name, a new financial year).
void TransactionsScreen::showOffers(const std::string& kind, KindCell& cell, std::vector<PrefixOffer> offers) {
  // The empty menu is tested as well, because a new cell has no offers: if none are offered, the
  // lists are equal at once and the entry for an own prefix would never be added. Leaving an
  // unchanged menu alone also keeps its actions alive while one of them is running redraw() from
  // its own signal.
  if (offers == cell.offers && !cell.menu->isEmpty()) return;
  cell.offers = std::move(offers);
  cell.menu->clear();
  const QString key = "numbering-" + qtext(kind);
  for (const PrefixOffer& offer : cell.offers) {
    QAction* action = cell.menu->addAction(qtext(offer.entry));
    action->setObjectName(key + "-offer-" + qtext(offer.prefix));
    // The prefix is copied into the handler, since cell.offers is replaced when the offers change.
    connect(action, &QAction::triggered, this, [this, kind, offered = offer.prefix] {
      draft_->choosePrefix(kind, offered);
      recomputeStarted(true);
      redraw();
    });
  }
  QAction* own = cell.menu->addAction(qtext(l10n::SettingsSetupTexts::of(context_.texts()).trYourOwn()));
  own->setObjectName(key + "-own");
  connect(own, &QAction::triggered, this, [this, kind] { app::detached(ownPrefix(kind), ui::reportUnhandled); });
}

// Runs once, from the first redraw() that has a record. It leaves ticks, texts and enabled states
// to that same redraw(), which goes on to set them.
void TransactionsScreen::build() {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  content_ = new QWidget(list_);
  contentColumn_ = new QVBoxLayout(content_);
  contentColumn_->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* column = contentColumn_;

  auto* card = new ui::Card;
  card->setObjectName("numbering-mode");
  auto* cardRow = new QHBoxLayout;
  cardRow->addWidget(ui::iconLabel("sell", 22, "muted", nullptr), 0, Qt::AlignTop);
  auto* cardTexts = new QVBoxLayout;
  cardTexts->addWidget(ui::plainLabel(texts.sharedNumbering(), {.style = "titleSmall", .wraps = true}));
  modeText_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true});
  modeText_->setObjectName("numbering-mode-text");
  cardTexts->addWidget(modeText_);
  // Only the owner chooses: every computer of the business follows the choice.
  sharedSwitch_ = new QCheckBox(qtext(texts.sharedNumberingSwitch()));
  sharedSwitch_->setObjectName("numbering-shared");
  connect(sharedSwitch_, &QCheckBox::toggled, this, [this](bool on) { setSwitch("shared_numbers", on); });
  cardTexts->addWidget(sharedSwitch_);
  cardRow->addLayout(cardTexts, 1);
  card->content()->addLayout(cardRow);
  column->addWidget(card);
  column->addSpacing(12);
  column->addWidget(ui::plainLabel(texts.trPrefixes(), {.style = "titleMedium", .wraps = true}));
  column->addWidget(ui::plainLabel(texts.trPrefixesHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}));
  // Every kind needs its cell before placeCells() runs, as that looks each one up with at(), which
  // throws for a missing kind.
  for (const auto& numbered : TransactionPrefixes::kinds()) {
    const std::string kind(numbered.kind);
    cells_.emplace(kind, makeCell(kind));
  }
  // Called here, before the sections below are added, because the first grid goes to the end of
  // the column; called later, it would land under them.
  placeCells();

  column->addSpacing(16);
  billFields_ = new BillFieldsSection(context_, mayEdit());
  column->addWidget(billFields_);
  column->addSpacing(16);
  // The dialog function is copied into the handler, which outlives this helper. The right to edit
  // is asked for at the press, so the dialog gets the present one and not that of the time of
  // building.
  const auto opener = [&](const char* glyph, const std::string& title, const char* name, auto show) {
    auto* button = ui::pickerButton(qtext(title), "outlined", name, nullptr);
    ui::setGlyphIcon(button, glyph);
    connect(button, &QPushButton::clicked, this,
            [this, show] { app::detached(show(this, context_, mayEdit()), ui::reportUnhandled); });
    column->addWidget(button, 0, Qt::AlignLeft);
  };
  opener("credit_card", texts.chargesTitle(), "transactions-charges", &showChargesDialog);
  opener("title", texts.dnTitle(), "transactions-doc-names", &showDocumentNamesDialog);
  column->addSpacing(16);
  const std::map<std::string, std::pair<std::string, std::string>> words{
      {"shipping_charge", {texts.shippingChargeOn(), texts.shippingChargeOnHint()}},
      {"own_purchase_number", {texts.ownPurchaseNumber(), texts.ownPurchaseNumberHint()}},
      {"link_payments", {texts.linkPayments(), texts.linkPaymentsHint()}},
      {"ask_salesman", {texts.askSalesman(), texts.askSalesmanHint()}},
  };
  // The switches in the page's order; their ticks come from the record in redraw().
  for (const NumberingSwitch& one : numberingSwitches(std::nullopt)) {
    // A switch needs its words in the map above: a key that numberingSwitches() gives and the map
    // lacks throws here.
    const auto& [title, hint] = words.at(one.key);
    const QString name = QString("switch-") + one.key;
    auto* line = new QWidget;
    line->setObjectName(name + "-row");
    auto* across = new QHBoxLayout(line);
    across->setContentsMargins(0, 4, 0, 4);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    lines->addWidget(ui::plainLabel(title, {.style = "bodyLarge", .wraps = true}));
    lines->addWidget(ui::plainLabel(hint, {.style = "bodySmall", .tone = "muted", .wraps = true}));
    across->addLayout(lines, 1);
    auto* box = new QCheckBox;
    box->setObjectName(name);
    box->setAccessibleName(qtext(title));
    across->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this, key = std::string(one.key)](bool on) { setSwitch(key, on); });
    switches_[one.key] = box;
    column->addWidget(line);
  }
  column->addStretch(1);
  list_->layout()->addWidget(content_);
}

// The kinds two across on a wide page, one under another on a narrow one; a
// grid of its own each time, laid out as a new one is, with the same cells.
void TransactionsScreen::placeCells() {
  twoAcross_ = list_->width() >= kTwoAcrossFrom;
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(8);
  int at = 0;
  for (const auto& numbered : TransactionPrefixes::kinds()) {
    QWidget* cell = cells_.at(std::string(numbered.kind)).cell;
    // Taken out of the old grid first, so that a cell belongs to one layout at a time.
    if (grid_ != nullptr) grid_->removeWidget(cell);
    if (twoAcross_) {
      // The kinds fill the rows from left to right: the fourth has at = 3 and goes to row 1,
      // column 1, both counted from 0.
      grid->addWidget(cell, at / 2, at % 2);
    } else {
      grid->addWidget(cell, at, 0);
    }
    ++at;
  }
  // The place is read while the old grid still stands in the column, so the new one takes the same
  // position between the hint and the sections below.
  const int place = grid_ != nullptr ? contentColumn_->indexOf(grid_) : contentColumn_->count();
  // Deleting a layout does not delete the widgets it arranged, so the cells and what is typed in
  // them survive.
  delete grid_;
  contentColumn_->insertLayout(place, grid);
  grid_ = grid;
}

// Brings the whole page in line with the record, the rights and the draft. It may run at any time
// and as often as needed, since it sets values on widgets that stay.
void TransactionsScreen::redraw() {
  // Three things have to hold: there is a view, it has read, and it found a record. If one fails
  // later, the content is only hidden, so the draft and the typed texts are still there when the
  // record returns.
  const bool loaded = business_ && business_->value().hasValue() && business_->value().value()->has_value();
  waiting_->setVisible(!loaded);
  if (content_ != nullptr) content_->setVisible(loaded);
  if (!loaded) {
    saveButton_->setEnabled(false);
    return;
  }
  const data::local::BusinessData& business = **business_->value().value();
  if (!draft_) {
    // Read once: later changes of the record (from sync) leave the edits alone.
    const auto active = context_.graph.activeBusiness();
    // Without an active business, or when it has no series code, the draft is made with "A".
    draft_.emplace(business.transactionSettings, active && active->seriesCode ? *active->seriesCode : "A");
    recomputeStarted(false);
  }
  if (content_ == nullptr) build();
  const l10n::SettingsSetupTexts& texts = context_.texts();
  const bool edit = mayEdit();
  auto repository = context_.graph.repository();
  const QString mode =
      qtext(repository && repository->sharesNumbers() ? texts.sharedNumberingOn() : texts.sharedNumberingOff());
  if (modeText_->text() != mode) modeText_->setText(mode);
  const auto rights = context_.graph.rights();
  // This switch hangs on the "owner" right, not on the "settings" right that mayEdit() tests, so
  // someone who may edit the rest of the page may still not see it.
  sharedSwitch_->setVisible(std::find(rights.begin(), rights.end(), "owner") != rights.end());
  if (const bool shared = sharedNumbersOf(business.transactionSettings); sharedSwitch_->isChecked() != shared) {
    const QSignalBlocker quiet(sharedSwitch_);  // set from the record, not a press to save
    sharedSwitch_->setChecked(shared);
  }
  const auto today = core::DateText::parse(core::BusinessDate::today(context_.clock));
  for (auto& [kind, cell] : cells_) {
    cell.prefix->setEnabled(edit);
    showOffers(kind, cell, prefixOffers(texts, kind, business.name, today));
  }
  billFields_->setMayEdit(edit);
  for (const NumberingSwitch& one : numberingSwitches(business.transactionSettings)) {
    // The keys must be the same ones that build() got without a record, or at() throws.
    QCheckBox* box = switches_.at(one.key);
    if (box->isChecked() != one.on) {
      const QSignalBlocker quiet(box);  // set from the record, not a press to save
      box->setChecked(one.on);
    }
    box->setEnabled(edit);
  }
  refreshRows();
}

// The cells as the edits stand; a box keeps what was typed in it.
void TransactionsScreen::refreshRows() {
  // Without a draft or widgets there are no rows to set, but the save button exists from the
  // constructor on and must still be right.
  if (!draft_ || content_ == nullptr) {
    refreshSave();
    return;
  }
  const l10n::SettingsSetupTexts& texts = context_.texts();
  const bool edit = mayEdit();
  for (auto& [kind, cell] : cells_) {
    const auto typed = startTexts_.find(kind);
    // The typed text is handed over next to the draft, so that the notes can speak about what
    // stands in the box; nullopt means nothing was typed for this kind.
    const NumberingCell shown =
        numberingCell(texts, *draft_, kind, started_.count(kind) != 0,
                      typed != startTexts_.end() ? std::optional(typed->second) : std::nullopt);
    if (cell.prefix->text() != qtext(shown.prefix)) cell.prefix->setText(qtext(shown.prefix));
    if (cell.note->text() != qtext(shown.note)) cell.note->setText(qtext(shown.note));
    keepTone(cell.note, shown.clash ? "error" : "muted");
    // Once a kind has typed text its box is not written again, as setText() would move the cursor
    // to the end in the middle of typing.
    if (typed == startTexts_.end() && cell.start->text() != qtext(shown.start)) cell.start->setText(qtext(shown.start));
    cell.start->setEnabled(edit && !shown.startFixed);
    if (cell.startNote->text() != qtext(shown.startNote)) cell.startNote->setText(qtext(shown.startNote));
    // An empty note is hidden just below, so its tone can stay as it was.
    if (!shown.startNote.empty()) keepTone(cell.startNote, shown.startError ? "error" : "muted");
    cell.startNote->setVisible(!shown.startNote.empty());
  }
  refreshSave();
}

void TransactionsScreen::refreshSave() { saveButton_->setEnabled(draft_ && draft_->canSave(mayEdit())); }

// Writes all prefixes and start numbers in one call. When that fails, the draft is left untouched,
// so the edits stay on the page and can be corrected and saved again.
void TransactionsScreen::save() {
  // The same test as the button's, made again because the rights may have changed since the button
  // was last set.
  if (!draft_ || !draft_->canSave(mayEdit())) return;
  const l10n::SettingsSetupTexts& texts = context_.texts();
  try {
    context_.graph.repository()->documents().saveTransactionPrefixes(draft_->prefixes(), draft_->startNumbers());
  } catch (const data::repositories::PrefixInUse& inUse) {
    ui::showMessage(this, texts, qtext(texts.trUsedBy(documentKindName(texts, inUse.kind()))));
    return;
  } catch (...) {
    ui::showError(this, texts, std::current_exception());
    return;
  }
  // The draft has to learn of the save before redraw(), which asks it through refreshSave()
  // whether there is still something to save.
  draft_->saved();
  recomputeStarted(true);
  ui::showMessage(this, texts, qtext(texts.trSaved()));
  redraw();
}

// The kind is taken by value because the coroutine goes on after the dialog closes, when a
// reference to the caller's string might no longer hold.
QCoro::Task<void> TransactionsScreen::ownPrefix(std::string kind) {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  QVBoxLayout* column = nullptr;
  QDialog* dialog = ui::modalDialog(this, "own-prefix-dialog", qtext(texts.trYourOwn()), &column);
  column->addWidget(ui::plainLabel(texts.trYourOwn(), {.style = "titleLarge", .wraps = true}));
  auto* box = new QLineEdit(qtext(draft_->chosen(kind)), dialog);
  box->setObjectName("own-prefix-box");
  box->setFixedWidth(320);
  // The limit counts the characters as typed, outer spaces included, since they are trimmed only
  // when the dialog is confirmed.
  box->setMaxLength(9);
  box->setInputMethodHints(Qt::ImhUppercaseOnly);
  box->setAccessibleName(qtext(texts.trYourOwn()));
  column->addWidget(box);
  auto* hint = ui::plainLabel(texts.trOwnHint(), {.style = "bodySmall", .tone = "muted", .wraps = true});
  hint->setObjectName("own-prefix-hint");
  column->addWidget(hint);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = ui::pickerButton(qtext(texts.bpCancel()), "text", "own-prefix-cancel", dialog);
  auto* done = ui::pickerButton(qtext(texts.done()), nullptr, "own-prefix-done", dialog);
  done->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(done);
  column->addLayout(buttons);
  // Shared by the button's handler and the waiting coroutine. It stays empty unless a valid prefix
  // is confirmed, which is how cancelling is told apart.
  auto result = std::make_shared<std::optional<std::string>>();
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(done, &QPushButton::clicked, dialog, [dialog, box, hint, result] {
    // Trimmed and put in capitals before the check, so " ab " is tested and kept as "AB". A prefix
    // that does not pass leaves the dialog open with the hint in the error tone.
    const std::string typed = core::upperCase(core::trim(box->text().toStdString()));
    if (!TransactionPrefixes::valid(typed)) {
      ui::setTone(hint, "error");
      return;
    }
    *result = typed;
    dialog->accept();
  });
  box->setFocus();
  box->selectAll();
  // The page can be destroyed while the dialog is open. The guard is then null, and no member may
  // be touched after the wait.
  QPointer<TransactionsScreen> guard(this);
  co_await ui::openUntilClosed(dialog);
  if (!guard || !*result) co_return;
  draft_->choosePrefix(kind, **result);
  recomputeStarted(true);
  redraw();
}

// Writes one switch at once, apart from the draft and the save button. The key picks the setting,
// and a key that matches none of the five writes nothing. It is reached by toggled, which
// setChecked() also sends, so code that sets a tick from the record has to block the box's
// signals.
void TransactionsScreen::setSwitch(const std::string& key, bool on) {
  try {
    auto repository = context_.graph.repository();
    if (key == "shipping_charge") repository->settings().saveShippingCharge(on);
    if (key == "own_purchase_number") repository->settings().saveOwnPurchaseNumber(on);
    if (key == "link_payments") repository->settings().saveLinkPayments(on);
    if (key == "ask_salesman") repository->settings().saveAskSalesman(on);
    if (key == "shared_numbers") repository->settings().saveSharedNumbering(on);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    redraw();  // the switch shows what is stored again
  }
}

}  // namespace tamvio::features::setup
