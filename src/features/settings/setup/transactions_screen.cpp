#include "features/settings/setup/transactions_screen.h"

#include <QtCore/QPointer>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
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

constexpr int kTwoAcrossFrom = 600;

}  // namespace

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
  new QVBoxLayout(list_);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(new ui::Narrow(list_, 820));
  column->addWidget(scroll, 1);
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { businessChanged(); });
  businessChanged();
}

TransactionsScreen::~TransactionsScreen() = default;

bool TransactionsScreen::mayEdit() const {
  const auto rights = context_.graph.rights();
  return std::find(rights.begin(), rights.end(), "settings") != rights.end();
}

void TransactionsScreen::businessChanged() {
  business_ = app::watched<app::LiveView<std::optional<data::local::BusinessData>>>(
      [&] { return context_.graph.views().business(); }, businessListening_, [this] { redraw(); });
  redraw();
}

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
  if ((list_->width() >= kTwoAcrossFrom) != twoAcross_) redraw();
}

void TransactionsScreen::redraw() {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  const bool loaded = business_ && business_->value().hasValue() && business_->value().value()->has_value();
  QWidget* focused = QApplication::focusWidget();
  const QString focusName = focused != nullptr && isAncestorOf(focused) ? focused->objectName() : QString();
  ui::clearChildren(list_);
  auto* column = static_cast<QVBoxLayout*>(list_->layout());
  while (column->count() > 0) delete column->takeAt(0);
  startBoxes_.clear();
  prefixButtons_.clear();
  prefixNotes_.clear();
  startNotes_.clear();
  if (!loaded) {
    saveButton_->setEnabled(false);
    auto* waiting = new ui::BusyIndicator;
    waiting->setObjectName("transactions-loading");
    column->addWidget(waiting, 0, Qt::AlignCenter);
    return;
  }
  const data::local::BusinessData& business = **business_->value().value();
  if (!draft_) {
    // Read once: later changes of the record (from sync) leave the edits alone.
    const auto active = context_.graph.activeBusiness();
    draft_.emplace(business.transactionSettings, active && active->seriesCode ? *active->seriesCode : "A");
    recomputeStarted(false);
  }
  const bool edit = mayEdit();
  twoAcross_ = list_->width() >= kTwoAcrossFrom;

  auto* card = new ui::Card;
  card->setObjectName("numbering-mode");
  auto* cardRow = new QHBoxLayout;
  cardRow->addWidget(ui::iconLabel("sell", 22, "muted", nullptr), 0, Qt::AlignTop);
  auto* cardTexts = new QVBoxLayout;
  cardTexts->addWidget(ui::plainLabel(texts.sharedNumbering(), {.style = "titleSmall", .wraps = true}));
  auto repository = context_.graph.repository();
  auto* mode =
      ui::plainLabel(repository && repository->sharesNumbers() ? texts.sharedNumberingOn() : texts.sharedNumberingOff(),
                     {.style = "bodySmall", .tone = "muted", .wraps = true});
  mode->setObjectName("numbering-mode-text");
  cardTexts->addWidget(mode);
  cardRow->addLayout(cardTexts, 1);
  card->content()->addLayout(cardRow);
  column->addWidget(card);
  column->addSpacing(12);
  column->addWidget(ui::plainLabel(texts.trPrefixes(), {.style = "titleMedium", .wraps = true}));
  column->addWidget(ui::plainLabel(texts.trPrefixesHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}));

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(8);
  int at = 0;
  for (const auto& numbered : TransactionPrefixes::kinds()) {
    const std::string kind(numbered.kind);
    const QString key = "numbering-" + qtext(kind);
    auto* cell = new QWidget;
    cell->setObjectName(key);
    auto* across = new QHBoxLayout(cell);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(8);
    auto* prefixColumn = new QVBoxLayout;
    prefixColumn->setSpacing(2);
    prefixColumn->addWidget(
        ui::plainLabel(documentKindName(texts, kind), {.style = "labelMedium", .tone = "muted", .wraps = true}));
    auto* prefix = ui::pickerButton({}, "outlined", key + "-prefix", nullptr);
    prefix->setToolTip(qtext(documentKindName(texts, kind)));
    prefix->setEnabled(edit);
    auto* menu = new QMenu(prefix);
    menu->setObjectName(key + "-menu");
    const auto suggestions =
        TransactionPrefixes::suggestions(kind, business.name, core::DateText::parse(core::BusinessDate::today(context_.clock)));
    for (const std::string& offered : suggestions) {
      QString entry = qtext(offered.empty() ? texts.trNone() : offered);
      if (const auto note = suggestionNote(texts, kind, offered, business.name)) entry += "   " + qtext(*note);
      QAction* action = menu->addAction(entry);
      action->setObjectName(key + "-offer-" + qtext(offered));
      connect(action, &QAction::triggered, this, [this, kind, offered] {
        draft_->choosePrefix(kind, offered);
        recomputeStarted(true);
        redraw();
      });
    }
    QAction* own = menu->addAction(qtext(texts.trYourOwn()));
    own->setObjectName(key + "-own");
    connect(own, &QAction::triggered, this,
            [this, kind] { app::detached(ownPrefix(kind), ui::reportUnhandled); });
    prefix->setMenu(menu);
    prefixColumn->addWidget(prefix);
    auto* prefixNote = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true});
    prefixNote->setObjectName(key + "-note");
    prefixColumn->addWidget(prefixNote);
    across->addLayout(prefixColumn, 3);

    auto* startColumn = new QVBoxLayout;
    startColumn->setSpacing(2);
    startColumn->addWidget(
        ui::plainLabel(texts.trStartFrom(), {.style = "labelMedium", .tone = "muted", .wraps = true}));
    auto* start = new QLineEdit;
    start->setObjectName(key + "-start");
    start->setAccessibleName(qtext(texts.trStartFrom()));
    start->setInputMethodHints(Qt::ImhDigitsOnly);
    const auto typed = startTexts_.find(kind);
    start->setText(typed != startTexts_.end() ? qtext(typed->second) : QString::number(draft_->startOf(kind)));
    const bool fixed = started_.count(kind) != 0;
    start->setEnabled(edit && !fixed);
    startColumn->addWidget(start);
    auto* startNote = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true});
    startNote->setObjectName(key + "-start-note");
    startColumn->addWidget(startNote);
    across->addLayout(startColumn, 2);
    startBoxes_[kind] = start;
    prefixButtons_[kind] = prefix;
    prefixNotes_[kind] = prefixNote;
    startNotes_[kind] = startNote;
    connect(start, &QLineEdit::textEdited, this, [this, kind](const QString& text) {
      startTexts_[kind] = text.toStdString();
      draft_->typeStart(kind, text.toStdString());
      refreshRows();
    });
    if (twoAcross_) {
      grid->addWidget(cell, at / 2, at % 2);
    } else {
      grid->addWidget(cell, at, 0);
    }
    ++at;
  }
  column->addLayout(grid);

  column->addSpacing(16);
  column->addWidget(new BillFieldsSection(context_, edit));
  column->addSpacing(16);
  const auto opener = [&](const char* glyph, const std::string& title, const char* name, auto show) {
    auto* button = ui::pickerButton(qtext(title), "outlined", name, nullptr);
    ui::setGlyphIcon(button, glyph);
    connect(button, &QPushButton::clicked, this,
            [this, show, edit] { app::detached(show(this, context_, edit), ui::reportUnhandled); });
    column->addWidget(button, 0, Qt::AlignLeft);
  };
  opener("credit_card", texts.chargesTitle(), "transactions-charges", &showChargesDialog);
  opener("title", texts.dnTitle(), "transactions-doc-names", &showDocumentNamesDialog);
  column->addSpacing(16);
  struct Switch {
    const char* key;
    std::string title, hint;
    bool on;
  };
  const auto& stored = business.transactionSettings;
  const auto readSwitch = [&stored](bool (*read)(std::optional<std::string_view>), bool fallback) {
    try {
      return read(stored);
    } catch (const std::exception&) {
      return fallback;
    }
  };
  const std::vector<Switch> switches{
      {"shipping_charge", texts.shippingChargeOn(), texts.shippingChargeOnHint(),
       readSwitch(&TransactionPrefixes::shippingCharge, true)},
      {"own_purchase_number", texts.ownPurchaseNumber(), texts.ownPurchaseNumberHint(),
       readSwitch(&TransactionPrefixes::ownPurchaseNumber, true)},
      {"link_payments", texts.linkPayments(), texts.linkPaymentsHint(),
       readSwitch(&TransactionPrefixes::linkPayments, false)},
      {"ask_salesman", texts.askSalesman(), texts.askSalesmanHint(), readSwitch(&TransactionPrefixes::askSalesman, false)},
  };
  for (const Switch& one : switches) {
    const QString name = QString("switch-") + one.key;
    auto* line = new QWidget;
    line->setObjectName(name + "-row");
    auto* across = new QHBoxLayout(line);
    across->setContentsMargins(0, 4, 0, 4);
    auto* words = new QVBoxLayout;
    words->setSpacing(0);
    words->addWidget(ui::plainLabel(one.title, {.style = "bodyLarge", .wraps = true}));
    words->addWidget(ui::plainLabel(one.hint, {.style = "bodySmall", .tone = "muted", .wraps = true}));
    across->addLayout(words, 1);
    auto* box = new QCheckBox;
    box->setObjectName(name);
    box->setAccessibleName(qtext(one.title));
    box->setChecked(one.on);
    box->setEnabled(edit);
    across->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this, key = std::string(one.key)](bool on) { setSwitch(key, on); });
    column->addWidget(line);
  }
  column->addStretch(1);
  refreshRows();
  if (!focusName.isEmpty()) {
    if (auto* again = list_->findChild<QWidget*>(focusName); again != nullptr && again->isEnabled()) again->setFocus();
  }
}

// The lines under the boxes and Save, as the edits stand; the boxes themselves are left as typed.
void TransactionsScreen::refreshRows() {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  for (const auto& numbered : TransactionPrefixes::kinds()) {
    const std::string kind(numbered.kind);
    if (prefixButtons_.count(kind) == 0) continue;
    QPushButton* prefix = prefixButtons_[kind];
    QLabel* note = prefixNotes_[kind];
    QLabel* startNote = startNotes_[kind];
    const std::string chosen = draft_->chosen(kind);
    prefix->setText(qtext(chosen.empty() ? texts.trNone() : chosen));
    if (const auto clash = draft_->clashOf(kind)) {
      note->setText(qtext(texts.trUsedBy(documentKindName(texts, *clash))));
      ui::setTone(note, "error");
    } else {
      note->setText(qtext(texts.trExample(draft_->sample(kind))));
      ui::setTone(note, "muted");
    }
    const auto typed = startTexts_.find(kind);
    const bool bad = typed != startTexts_.end() && !core::trim(typed->second).empty() && !readStartNumber(typed->second);
    if (bad) {
      startNote->setText(qtext(texts.trStartError("999999")));
      ui::setTone(startNote, "error");
    } else if (started_.count(kind) != 0) {
      startNote->setText(qtext(texts.trStartFixed()));
      ui::setTone(startNote, "muted");
    } else {
      startNote->clear();
    }
    startNote->setVisible(!startNote->text().isEmpty());
  }
  refreshSave();
}

void TransactionsScreen::refreshSave() { saveButton_->setEnabled(draft_ && draft_->canSave(mayEdit())); }

void TransactionsScreen::save() {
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
  draft_->saved();
  recomputeStarted(true);
  ui::showMessage(this, texts, qtext(texts.trSaved()));
  redraw();
}

QCoro::Task<void> TransactionsScreen::ownPrefix(std::string kind) {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  QVBoxLayout* column = nullptr;
  QDialog* dialog = ui::modalDialog(this, "own-prefix-dialog", qtext(texts.trYourOwn()), &column);
  column->addWidget(ui::plainLabel(texts.trYourOwn(), {.style = "titleLarge", .wraps = true}));
  auto* box = new QLineEdit(qtext(draft_->chosen(kind)), dialog);
  box->setObjectName("own-prefix-box");
  box->setFixedWidth(320);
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
  auto result = std::make_shared<std::optional<std::string>>();
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(done, &QPushButton::clicked, dialog, [dialog, box, hint, result] {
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
  QPointer<TransactionsScreen> guard(this);
  co_await ui::openUntilClosed(dialog);
  if (!guard || !*result) co_return;
  draft_->choosePrefix(kind, **result);
  recomputeStarted(true);
  redraw();
}

void TransactionsScreen::setSwitch(const std::string& key, bool on) {
  try {
    auto repository = context_.graph.repository();
    if (key == "shipping_charge") repository->settings().saveShippingCharge(on);
    if (key == "own_purchase_number") repository->settings().saveOwnPurchaseNumber(on);
    if (key == "link_payments") repository->settings().saveLinkPayments(on);
    if (key == "ask_salesman") repository->settings().saveAskSalesman(on);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    redraw();  // the switch shows what is stored again
  }
}

}  // namespace tamvio::features::setup
