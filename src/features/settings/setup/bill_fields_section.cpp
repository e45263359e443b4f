/*
 * Draws a card for each bill field of the business and carries an add, change or removal through
 * to the save. The section watches the business; redraw() parses its stored fields, turns them
 * into a view and shows that through cards that are kept by slot. A click on a card or on the add
 * button starts the coroutine edit(), which picks the slot, waits for askBillField's dialog, reads
 * the stored map again and saves it whole. Since the section can be deleted while the dialog is
 * open, nothing of it may be used after the wait until the guard has been checked.
 */
#include "features/settings/setup/bill_fields_section.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <functional>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "core/text.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "domain/documents/document_kind.h"
#include "features/settings/setup/bill_field_rules.h"
#include "features/settings/setup/numbering_draft.h"
#include "features/settings/settings_parts.h"
#include "l10n/areas/settings_setup.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::setup {

using domain::billing::BillField;
using domain::billing::BillFieldType;
using ui::qtext;

namespace {

const char* typeIcon(BillFieldType type) {
  switch (type) {
    case BillFieldType::text: return "short_text";
    case BillFieldType::number: return "pin";
    case BillFieldType::amount: return "currency_rupee";
    case BillFieldType::date: return "calendar_today";
    case BillFieldType::choice: return "arrow_drop_down_circle";
  }
  return "short_text";
}

// A field's card: the type's mark, the name over what it applies to, and the edit button.
class BillFieldCardWidget : public ui::Card {
public:
  // The widget starts blank and show() fills it. Its object names and its edit handler belong to
  // one slot for good, so a widget must not be handed on to another slot.
  BillFieldCardWidget(const std::string& slot, std::function<void()> edit) {
    setObjectName(qtext("bill-field-" + slot));
    auto* across = new QHBoxLayout;
    mark_ = ui::iconLabel(typeIcon(BillFieldType::text), 22, "muted", nullptr);
    across->addWidget(mark_, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(0);
    title_ = ui::plainLabel(std::string(), {.style = "titleSmall", .wraps = true});
    title_->setObjectName(qtext("bill-field-" + slot + "-title"));
    words->addWidget(title_);
    subtitle_ = ui::plainLabel(std::string(), {.style = "bodySmall", .tone = "muted", .wraps = true});
    subtitle_->setObjectName(qtext("bill-field-" + slot + "-subtitle"));
    words->addWidget(subtitle_);
    across->addLayout(words, 1);
    change_ = ui::iconButton("edit", ("bill-field-" + slot + "-edit").c_str());
    across->addWidget(change_);
    QObject::connect(change_, &QPushButton::clicked, this, std::move(edit));
    content()->addLayout(across);
  }
  // Writes only what differs, so a redraw that changed nothing leaves the labels alone.
  void show(const BillFieldCard& card, bool editable) {
    // The mark's text is the glyph's name itself, so a new type needs only new text on the same
    // label.
    const QString glyph = typeIcon(card.type);
    if (mark_->text() != glyph) mark_->setText(glyph);
    const QString title = qtext(card.title);
    if (title_->text() != title) title_->setText(title);
    const QString subtitle = qtext(card.subtitle);
    if (subtitle_->text() != subtitle) subtitle_->setText(subtitle);
    // The tooltip answers for the accessible name too, because the two are set together and
    // nowhere else.
    if (change_->toolTip() != title) {
      change_->setToolTip(title);
      change_->setAccessibleName(title);
    }
    change_->setVisible(editable);
  }
  QPushButton* change() const { return change_; }

private:
  QLabel* mark_;
  QLabel* title_;
  QLabel* subtitle_;
  QPushButton* change_;
};

}  // namespace

// Builds the dialog, waits until it closes and returns one of three answers: no value when it was
// dismissed, a BillFieldEdit without a field to remove it, or one with the field to store. It
// saves nothing itself. The texts are held by reference across the wait and in the Save handler,
// so they must outlive the dialog.
QCoro::Task<std::optional<BillFieldEdit>> askBillField(QWidget* page, const l10n::SettingsSetupTexts& texts,
                                                       std::optional<BillField> field, bool typeLocked) {
  const QString title = qtext(field ? field->name : texts.bfAdd());
  QVBoxLayout* column = nullptr;
  QDialog* dialog = ui::modalDialog(page, "bill-field-dialog", title, &column);
  dialog->setFixedWidth(420);
  column->addWidget(ui::plainLabel(title, {.style = "titleLarge", .wraps = true}));
  column->addWidget(ui::plainLabel(texts.bfName(), {.style = "labelMedium", .tone = "muted", .wraps = true}));
  auto* name = new QLineEdit(qtext(field ? field->name : ""), dialog);
  name->setObjectName("bill-field-name");
  name->setPlaceholderText(qtext(texts.bfNameHint()));
  name->setAccessibleName(qtext(texts.bfName()));
  name->setMaxLength(30);
  column->addWidget(name);
  auto* nameError = ui::plainLabel(texts.bfName(), {.style = "bodySmall", .tone = "error", .wraps = true});
  nameError->setObjectName("bill-field-name-error");
  nameError->hide();
  column->addWidget(nameError);
  column->addWidget(ui::plainLabel(texts.colType(), {.style = "labelMedium", .tone = "muted", .wraps = true}));
  auto* type = new QComboBox(dialog);
  type->setObjectName("bill-field-type");
  type->setAccessibleName(qtext(texts.colType()));
  for (const BillFieldType each : {BillFieldType::text, BillFieldType::number, BillFieldType::amount,
                                   BillFieldType::date, BillFieldType::choice}) {
    type->addItem(ui::glyphIcon(typeIcon(each), type->palette().color(QPalette::Text)),
                  qtext(billFieldTypeName(texts, each)), static_cast<int>(each));
  }
  // The enum value is used as the index here, so the loop above must list the types in the enum's
  // order, starting from 0. chosenType reads the item's data instead and does not depend on the
  // position.
  type->setCurrentIndex(static_cast<int>(field ? field->type : BillFieldType::text));
  type->setEnabled(!typeLocked);
  column->addWidget(type);
  if (typeLocked) {
    auto* locked = ui::plainLabel(texts.bfTypeLocked(), {.style = "bodySmall", .tone = "muted", .wraps = true});
    locked->setObjectName("bill-field-type-locked");
    column->addWidget(locked);
  }
  // Label, field and note share one widget so that refresh can hide or show them together.
  auto* optionsBox = new QWidget(dialog);
  auto* optionsColumn = new QVBoxLayout(optionsBox);
  optionsColumn->setContentsMargins(0, 0, 0, 0);
  optionsColumn->addWidget(ui::plainLabel(texts.bfOptions(), {.style = "labelMedium", .tone = "muted", .wraps = true}));
  // Joining and typedOptions undo each other: the options "Cash" and "Card" are shown as "Cash,
  // Card", and splitting at the comma and trimming gives the same two back. This works because a
  // typed option can never contain a comma.
  auto* options = new QLineEdit(qtext(field ? core::join(field->options, ", ") : ""), optionsBox);
  options->setObjectName("bill-field-options");
  options->setPlaceholderText(qtext(texts.bfOptionsHint()));
  options->setAccessibleName(qtext(texts.bfOptions()));
  optionsColumn->addWidget(options);
  auto* optionsNote = ui::plainLabel(texts.bfOptionsHint(), {.style = "bodySmall", .tone = "muted", .wraps = true});
  optionsNote->setObjectName("bill-field-options-note");
  optionsColumn->addWidget(optionsNote);
  column->addWidget(optionsBox);
  column->addWidget(ui::plainLabel(texts.bfShowOn(), {.style = "titleSmall", .wraps = true}));
  std::vector<std::pair<std::string, QCheckBox*>> kinds;
  for (const std::string& kind : billFieldKinds()) {
    auto* tick = new QCheckBox(qtext(documentKindName(texts, kind)), dialog);
    tick->setObjectName(qtext("bill-field-kind-" + kind));
    // An existing field brings its own kinds; a new one starts with the sale bill ticked.
    tick->setChecked(field ? std::find(field->kinds.begin(), field->kinds.end(), kind) != field->kinds.end()
                           : domain::documents::findDocumentKind(kind) == domain::documents::DocumentKind::sale);
    column->addWidget(tick);
    kinds.emplace_back(kind, tick);
  }
  auto* print = new QCheckBox(qtext(texts.bfPrint()), dialog);
  print->setObjectName("bill-field-print");
  print->setChecked(field ? field->print : true);
  column->addWidget(print);

  auto* buttons = new QHBoxLayout;
  // The coroutine and the button handlers share this, so the answer can still be read when the
  // dialog is gone. It starts without a value, which is what Cancel leaves behind.
  auto result = std::make_shared<std::optional<BillFieldEdit>>();
  if (field) {
    auto* remove = ui::pickerButton(qtext(texts.remove()), "text", "bill-field-remove", dialog);
    buttons->addWidget(remove);
    QObject::connect(remove, &QPushButton::clicked, dialog, [dialog, result] {
      *result = BillFieldEdit{std::nullopt};
      dialog->accept();
    });
  }
  buttons->addStretch(1);
  auto* cancel = ui::pickerButton(qtext(texts.bpCancel()), "text", "bill-field-cancel", dialog);
  auto* save = ui::pickerButton(qtext(texts.save()), nullptr, "bill-field-save", dialog);
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  column->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

  const bool isNew = !field.has_value();
  const auto chosenType = [type] { return static_cast<BillFieldType>(type->currentData().toInt()); };
  // Runs on every tick and type change, and once below to set the opening state. With no kind
  // ticked, a new field gets its sale tick back, while an existing field may stay without one and
  // has Save disabled until a kind is chosen. The first entry of kinds has to be the sale bill for
  // this, as billFieldKinds() lists it.
  const auto refresh = [kinds, save, optionsBox, chosenType, isNew] {
    bool any = false;
    for (const auto& [kind, tick] : kinds) any = any || tick->isChecked();
    if (!any && isNew) {
      // A new field always applies somewhere: the sale bill, again.
      const QSignalBlocker quiet(kinds.front().second);
      // Without the blocker this would emit toggled and run refresh again from within itself.
      // Unticking the sale bill while it is the only tick puts it straight back.
      kinds.front().second->setChecked(true);
      any = true;
    }
    save->setEnabled(any);
    optionsBox->setVisible(chosenType() == BillFieldType::choice);
  };
  for (const auto& [kind, tick] : kinds) QObject::connect(tick, &QCheckBox::toggled, dialog, refresh);
  QObject::connect(type, &QComboBox::currentIndexChanged, dialog, refresh);
  refresh();
  QObject::connect(save, &QPushButton::clicked, dialog,
                   [&texts, dialog, name, nameError, options, optionsNote, kinds, print, chosenType, result] {
                     BillField made;
                     // Trimming comes before the test, so a name of spaces alone counts as empty.
                     made.name = core::trim(name->text().toStdString());
                     nameError->setVisible(made.name.empty());
                     made.type = chosenType();
                     bool good = !made.name.empty();
                     // Options are taken only for a choice field. Text left in the hidden box
                     // after a switch to another type is not stored.
                     if (made.type == BillFieldType::choice) {
                       made.options = typedOptions(options->text().toStdString());
                       const bool ok = optionsOk(made.options);
                       optionsNote->setText(qtext(ok ? texts.bfOptionsHint() : texts.bfOptionsError()));
                       ui::setTone(optionsNote, ok ? "muted" : "error");
                       // The checks do not stop at the first failure, so an empty name and bad
                       // options are both marked by a single press of Save.
                       good = good && ok;
                     }
                     for (const auto& [kind, tick] : kinds) {
                       if (tick->isChecked()) made.kinds.push_back(kind);
                     }
                     made.print = print->isChecked();
                     // Returning without accept() keeps the dialog open with everything that was
                     // typed.
                     if (!good || made.kinds.empty()) return;
                     *result = BillFieldEdit{std::move(made)};
                     dialog->accept();
                   });
  name->setFocus();
  // The page may be deleted while the dialog is open. In that case the answer is dropped and the
  // caller gets none.
  const QPointer<QWidget> guard(page);
  co_await ui::openUntilClosed(dialog);
  if (!guard) co_return std::nullopt;
  co_return *result;
}

BillFieldsSection::BillFieldsSection(app::PageContext& context, bool mayEdit, QWidget* parent)
    : QWidget(parent), context_(context), mayEdit_(mayEdit) {
  setObjectName("bill-fields");
  const l10n::SettingsSetupTexts& texts = context_.texts();
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  // Title and hint take positions 0 and 1 of the column, which is why the cards below start at 2.
  // A widget added above them means changing that number.
  column_->addWidget(ui::plainLabel(texts.bfTitle(), {.style = "titleMedium", .wraps = true}));
  column_->addWidget(ui::plainLabel(texts.bfHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}));
  add_ = ui::pickerButton(qtext(texts.bfAdd()), "text", "bill-field-add", this);
  ui::setGlyphIcon(add_, "add");
  connect(add_, &QPushButton::clicked, this, [this] { app::detached(edit(std::nullopt), ui::reportUnhandled); });
  column_->addWidget(add_, 0, Qt::AlignLeft);
  // The cards go between the hint and the add button.
  cards_ = std::make_unique<ui::KeptRows<BillFieldCard, std::string>>(
      column_, [](const BillFieldCard& card) { return card.slot; },
      [this](const BillFieldCard& card) { return makeCard(card); },
      [this](QWidget* card, const BillFieldCard& shown) {
        // The cast relies on makeCard, which makes these rows and returns a BillFieldCardWidget
        // each time.
        static_cast<BillFieldCardWidget*>(card)->show(shown, mayEdit_);
      },
      2);
  // redraw() uses add_ and cards_, so both are made before the watch that can call it.
  business_ = app::watched<app::LiveView<std::optional<data::local::BusinessData>>>(
      [&] { return context_.graph.views().business(); }, businessListening_, [this] { redraw(); });
  // Draws what the view holds by now. If the business has not arrived yet, stored() gives an empty
  // map and no card appears until the watch reports.
  redraw();
}

// Defined here because destroying cards_ needs the complete BillFieldCard, which the header only
// declares.
BillFieldsSection::~BillFieldsSection() = default;

void BillFieldsSection::setMayEdit(bool mayEdit) {
  if (mayEdit == mayEdit_) return;
  mayEdit_ = mayEdit;
  redraw();
}

// Parses the column anew on each call, so the result is the caller's own copy and can be changed
// freely before a save.
domain::billing::BillFieldMap BillFieldsSection::stored() const {
  // The tests follow the order of the dereferences: the view exists, it has a value, and that
  // value holds a business. Moving one forward would read through something empty.
  if (!business_ || !business_->value().hasValue() || !business_->value().value()->has_value()) return {};
  try {
    return domain::billing::BillFields::parse((*business_->value().value())->billFields);
  } catch (const std::exception&) {
    return {};  // a column that does not read holds no field
  }
}

QWidget* BillFieldsSection::makeCard(const BillFieldCard& card) {
  // The slot is copied into the handler because the card is only lent for this call, while the
  // click comes later.
  return new BillFieldCardWidget(card.slot,
                                 [this, slot = card.slot] { app::detached(edit(slot), ui::reportUnhandled); });
}

void BillFieldsSection::redraw() {
  const BillFieldsView view = billFieldsView(context_.texts(), stored(), mayEdit_);
  cards_->show(view.cards);
  add_->setVisible(view.offersAdd);
  std::vector<QWidget*> cards;
  std::vector<QWidget*> controls;
  for (const BillFieldCard& card : view.cards) {
    // This must follow cards_->show(), which makes the widgets for new slots; the result is used
    // without a null check.
    auto* widget = static_cast<BillFieldCardWidget*>(cards_->find(card.slot));
    cards.push_back(widget);
    controls.push_back(widget->change());
  }
  // The add button goes last, so the keyboard focus passes through the edit buttons in slot order
  // before it reaches Add.
  controls.push_back(add_);
  ui::stackInOrder(cards);
  ui::chainFocus(controls);
}

// Carries one edit from the click to the closing message; no slot means a new field. The slot is
// taken by value because the coroutine goes on after the click handler has returned.
QCoro::Task<void> BillFieldsSection::edit(std::optional<std::string> slot) {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  auto fields = stored();
  // Uses this without a guard, which holds because both calls are made before the wait for the
  // dialog.
  const auto holdsValues = [this](std::string_view key) {
    return !context_.graph.queries().documents().billFieldValues(key).empty();
  };
  if (!slot) {
    slot = slotForNewField(fields, holdsValues);
    if (!slot) {
      ui::showMessage(this, texts, qtext(texts.setupBillFieldsFull()));
      co_return;
    }
  }
  // A new field's slot is not in the map, so current stays empty and the dialog opens blank,
  // without a Remove button.
  const auto found = fields.find(*slot);
  const std::optional<BillField> current =
      found != fields.end() ? std::optional(found->second) : std::nullopt;
  // Once a bill holds a value under this slot the type can no longer be changed, so stored values
  // keep the type they were entered as. Name, options, kinds and printing stay open.
  const bool locked = current && holdsValues(*slot);
  QPointer<BillFieldsSection> guard(this);
  const auto result = co_await askBillField(this, texts, current, locked);
  // The guard is tested first, since the lines below use members. A dismissed dialog ends here
  // too, with nothing saved.
  if (!guard || !result) co_return;
  fields = stored();  // the map as it stands now, with this one slot changed
  if (result->field) {
    // Adds the slot for a new field and replaces the whole entry for an existing one.
    fields[*slot] = *result->field;
  } else {
    fields.erase(*slot);
  }
  try {
    // The cards are not redrawn from here; they follow when the watched business reports the
    // change. If the save throws, the error is shown and the saved message is skipped.
    context_.graph.repository()->settings().saveBillFields(fields);
  } catch (...) {
    ui::showError(this, texts, std::current_exception());
    co_return;
  }
  ui::showMessage(this, texts, qtext(texts.bfSaved()));
}

}  // namespace tamvio::features::setup
