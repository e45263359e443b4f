/*
 * Shows the item settings as switches, text boxes and custom field rows over an ItemSettingsDraft.
 * It starts with a busy indicator and waits for the business record; load() then makes the draft,
 * builds the widgets, fills them and keeps a copy as the baseline. Switches and slot uses write to
 * the draft as they are toggled, while the slot names and warning days live only in their boxes
 * until save() reads them. changed() compares both sorts with the baseline, which moves forward
 * after each successful save.
 */
#include "features/common/item_settings_panel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "domain/rights/held_rights.h"
#include "l10n/areas/common.h"
#include "ui/busy_indicator.h"
#include "ui/dialog_frame.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::setup {

using domain::rights::holdsRight;
using ui::qtext;

namespace {

struct SwitchRowTexts {
  std::string title;
  std::string hint;  // empty: none
};

// The last return serves "custom_fields" and also catches unknown keys, so a new switch needs its
// own line here or it would show the custom fields wording.
SwitchRowTexts switchRowTexts(const l10n::CommonTexts& t, std::string_view key) {
  if (key == "services") return {t.psServices(), t.psServicesHint()};
  if (key == "purchase_price") return {t.psPurchasePrice(), t.psPurchasePriceHint()};
  if (key == "mrp") return {t.psShow_mrp(), t.psMrpHint()};
  if (key == "mrp_on_stickers") return {t.psMrpOnStickers(), {}};
  if (key == "sale_discount") return {t.psSaleDiscount(), t.psSaleDiscountHint()};
  if (key == "wholesale") return {t.psWholesale(), t.psWholesaleHint()};
  if (key == "second_unit") return {t.secondUnitLabel(), t.psSecondUnitHint()};
  if (key == "granular_unit") return {t.granularUnitLabel(), t.psGranularUnitHint()};
  if (key == "description") return {t.lineDescription(), {}};
  if (key == "location") return {t.locationLabel(), {}};
  if (key == "batches") return {t.psBatches(), t.psBatchesHint()};
  if (key == "batch_oldest_first") return {t.psBatchOldestFirst(), t.psBatchOldestFirstHint()};
  if (key == "serials") return {t.trackSerials(), t.psSerialsHint()};
  if (key == "customer_prices") return {t.psCustomerPrices(), t.psCustomerPricesHint()};
  if (key == "party_prices") return {t.psPartyPrices(), t.psPartyPricesHint()};
  if (key == "medicines") return {t.psMedicines(), t.psMedicinesHint()};
  if (key == "containers") return {t.psContainers(), t.psContainersHint()};
  if (key == "variants") return {t.psVariants(), t.psVariantsHint()};
  return {t.psCustomFields(), t.psCustomFieldsHint()};
}

// Sample names shown as placeholders only; they are not saved when a box is left empty.
std::string fieldExample(const l10n::CommonTexts& t, int slot) {
  switch (slot) {
    case 1: return t.variantColour();
    case 2: return t.isExampleMaterial();
    case 3: return t.variantSize();
    case 4: return t.brand();
    case 5: return t.isExampleStyle();
    default: return t.isExampleModel();
  }
}

QFrame* panelDivider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setProperty("tone", "muted");
  return line;
}

}  // namespace

ProductSettingsPanel::ProductSettingsPanel(app::PageContext& context, std::function<void()> onSaved, QWidget* parent)
    : QWidget(parent), context_(context), onSaved_(std::move(onSaved)) {
  setObjectName("product-settings-panel");
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  loading_ = new ui::BusyIndicator;
  loading_->setObjectName("ps-loading");
  column_->addWidget(loading_, 0, Qt::AlignCenter);
  column_->addStretch(1);
  // The listener covers a repository that arrives or changes later; the direct call below covers
  // one that is already there.
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { businessChanged(); });
  businessChanged();
}

ProductSettingsPanel::~ProductSettingsPanel() = default;

// Asked anew at each use, since the active business and the rights can change while the panel is
// open. It needs a writable business as well as the "settings" edit right.
bool ProductSettingsPanel::canEdit() const {
  const auto device = context_.graph.activeBusiness();
  return device && device->canWrite && holdsRight(context_.graph.editRights(), "settings");
}

void ProductSettingsPanel::businessChanged() {
  // Watches the business view of the current repository and calls load() when it changes. The call
  // after it handles a record that is already present, for which no change need come.
  business_ = app::watched<app::LiveView<std::optional<data::local::BusinessData>>>(
      [&] { return context_.graph.views().business(); }, businessListening_, [this] { load(); });
  load();
}

// Once, when the record is first there: later changes (another device's) leave the edits alone.
void ProductSettingsPanel::load() {
  // Two layers are checked: the view must have a value, and the optional record inside it must be
  // filled. The draft check comes first and makes the whole load happen once.
  if (draft_ || !business_ || !business_->value().hasValue() || !business_->value().value()->has_value()) return;
  auto& views = context_.graph.views();
  const auto& stored = views.productSettings();
  draft_.emplace(stored, views.partyPricesOn());
  // The order matters: build() reads the draft and creates the boxes, the texts go into those
  // boxes, showRows() needs the finished rows, and the baseline is taken last so that a freshly
  // loaded panel counts as unchanged.
  build();
  days_->setText(QString::number(stored.batchWarningDays()));
  for (const auto& slot : draft_->fieldSlots()) names_.at(static_cast<std::size_t>(slot.slot - 1))->setText(qtext(slot.name));
  showRows();
  keepAsLoaded();
}

// Takes the draft and the box texts together; if one were left out, changed() would go on
// reporting edits after a load or save.
void ProductSettingsPanel::keepAsLoaded() {
  loaded_ = draft_;
  for (std::size_t at = 0; at < names_.size(); ++at) loadedNames_.at(at) = names_.at(at)->text();
  loadedDays_ = days_->text();
}

// False until the load is finished. The texts are compared exactly as typed, so an added space in
// a slot name counts as a change.
bool ProductSettingsPanel::changed() const {
  if (!draft_ || !loaded_) return false;
  if (draft_->switchedFrom(*loaded_) || days_->text() != loadedDays_) return true;
  for (std::size_t at = 0; at < names_.size(); ++at) {
    if (names_.at(at)->text() != loadedNames_.at(at)) return true;
  }
  return false;
}

void ProductSettingsPanel::build() {
  const l10n::CommonTexts& texts = context_.texts();
  const bool edit = canEdit();
  // The indicator is deleted by itself because the loop below deletes only layout items, and
  // deleting a layout item does not delete its widget.
  delete loading_;
  loading_ = nullptr;
  while (column_->count() > 0) delete column_->takeAt(0);
  column_->setSpacing(4);
  column_->addWidget(
      ui::plainLabel(texts.productSettingsHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}));
  auto* printed = new QHBoxLayout;
  printed->addWidget(ui::iconLabel("print", 18, "muted", nullptr), 0, Qt::AlignTop);
  printed->addWidget(ui::plainLabel(texts.psPrintedHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}), 1);
  column_->addLayout(printed);
  column_->addSpacing(8);
  auto* costing =
      ui::plainLabel(texts.psCosting() + ": " + texts.psCostingFifo(), {.style = "titleSmall", .wraps = true});
  costing->setObjectName("ps-costing");
  column_->addWidget(costing);
  column_->addWidget(ui::plainLabel(texts.psCostingFifoHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}));
  column_->addSpacing(8);
  column_->addWidget(panelDivider());

  // Adds one switch row and registers it under its key, which is how showRows() finds it again.
  // The row starts from the draft's value, so the draft must exist before build() runs.
  const auto addSwitchRow = [&](std::string_view key) {
    const SwitchRowTexts words = switchRowTexts(texts, key);
    const QString name = "ps-" + qtext(std::string(key));
    auto* row = new QWidget;
    row->setObjectName(name + "-row");
    auto* across = new QHBoxLayout(row);
    across->setContentsMargins(16, 4, 0, 4);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    lines->addWidget(ui::plainLabel(words.title, {.style = "bodyLarge", .wraps = true}));
    if (!words.hint.empty())
      lines->addWidget(ui::plainLabel(words.hint, {.style = "bodySmall", .tone = "muted", .wraps = true}));
    across->addLayout(lines, 1);
    auto* box = new QCheckBox;
    box->setObjectName(name);
    box->setAccessibleName(qtext(words.title));
    // Set before the signal is connected, so filling the box does not run the handler and call
    // showRows() on a half-built panel.
    box->setChecked(draft_->on(key));
    box->setEnabled(edit);
    across->addWidget(box, 0, Qt::AlignVCenter);
    // The key is captured as a view; this holds because the callers pass string literals, which
    // live as long as the program.
    connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
      // The box was enabled by the rights at build time; a right lost since then keeps the toggle
      // out of the draft.
      if (!canEdit()) return;
      draft_->set(key, on);
      showRows();  // dependent rows come and go at once; nothing is stored yet
    });
    rows_.emplace(std::string(key), row);
    switches_.emplace(std::string(key), box);
    column_->addWidget(row);
  };
  // These calls set the order on the screen, while the draft's table decides visibility. A new
  // switch has to be in both: a row built here but missing from the table would be hidden by
  // showRows().
  for (std::string_view key : {"services", "purchase_price", "mrp", "mrp_on_stickers", "sale_discount", "wholesale",
                          "second_unit", "granular_unit", "description", "location", "batches"}) {
    addSwitchRow(key);
  }
  {
    // Built by hand because it holds a number and not a switch. It stands right after "batches",
    // the switch it depends on.
    auto* row = new QWidget;
    row->setObjectName("ps-warning-days-row");
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(16, 4, 0, 4);
    lines->setSpacing(2);
    lines->addWidget(
        ui::plainLabel(texts.batchWarningDays(), {.style = "labelMedium", .tone = "muted", .wraps = true}));
    days_ = new QLineEdit;
    days_->setObjectName("ps-warning-days");
    days_->setAccessibleName(qtext(texts.batchWarningDays()));
    days_->setInputMethodHints(Qt::ImhDigitsOnly);
    days_->setMaximumWidth(160);
    days_->setEnabled(edit);
    lines->addWidget(days_);
    // Registered under the draft's own key for this row, so it comes and goes with "batches" like
    // a dependent switch.
    rows_.emplace(std::string(ItemSettingsDraft::warningDays), row);
    column_->addWidget(row);
  }
  for (std::string_view key : {"batch_oldest_first", "serials", "customer_prices", "party_prices", "medicines",
                          "containers", "variants"}) {
    addSwitchRow(key);
  }
  column_->addWidget(panelDivider());
  addSwitchRow("custom_fields");

  slotRows_ = new QWidget;
  slotRows_->setObjectName("ps-fields");
  auto* slotColumn = new QVBoxLayout(slotRows_);
  slotColumn->setContentsMargins(16, 0, 0, 0);
  for (const auto& slot : draft_->fieldSlots()) {
    // Slot numbers start at 1 and the arrays at 0, so slot 6 uses index 5. load(), save() and
    // change() rely on the same mapping.
    const auto at = static_cast<std::size_t>(slot.slot - 1);
    const QString name = "ps-field-" + QString::number(slot.slot);
    auto* across = new QHBoxLayout;
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setAccessibleName(qtext(texts.customFieldName(slot.slot)));
    box->setPlaceholderText(qtext(fieldExample(texts, slot.slot)));
    box->setMaxLength(30);
    box->setEnabled(edit);
    auto* label =
        ui::plainLabel(texts.customFieldName(slot.slot), {.style = "labelMedium", .tone = "muted", .wraps = true});
    label->setBuddy(box);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(label);
    words->addWidget(box);
    across->addLayout(words, 1);
    auto* use = new QCheckBox;
    use->setObjectName(name + "-on");
    use->setToolTip(qtext(texts.customFieldUse()));
    use->setAccessibleName(qtext(texts.customFieldName(slot.slot) + " · " + texts.customFieldUse()));
    use->setChecked(slot.on);
    use->setEnabled(edit);
    across->addWidget(use, 0, Qt::AlignBottom);
    // The number is copied, so the handler does not depend on the loop's reference into the
    // draft's slots.
    connect(use, &QCheckBox::toggled, this, [this, number = slot.slot](bool on) {
      if (canEdit()) draft_->setSlotOn(number, on);
    });
    names_.at(at) = box;
    uses_.at(at) = use;
    slotColumn->addLayout(across);
  }
  column_->addWidget(slotRows_);
  // Without the edit right at build time there is no Save button, and the boxes above are
  // disabled.
  if (edit) {
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    save_ = ui::pickerButton(qtext(texts.save()), nullptr, "ps-save", this);
    ui::setGlyphIcon(save_, "check");
    bar->addWidget(save_);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    column_->addSpacing(8);
    column_->addLayout(bar);
  }
  column_->addStretch(1);
}

// Brings the widgets in line with the draft; run after the load and after each accepted switch.
// Rows are hidden and not destroyed, so typed text and switch values survive a parent being turned
// off and on.
void ProductSettingsPanel::showRows() {
  if (!draft_) return;
  // Uses the general rights, not the edit rights: someone who may only look still sees the
  // purchase price row if they hold "purchases".
  const auto shown = draft_->rows(holdsRight(context_.graph.rights(), "purchases"));
  for (const auto& [key, row] : rows_) {
    const auto found = std::find_if(shown.begin(), shown.end(), [&](const ItemSettingsRow& r) { return r.key == key; });
    const bool visible = found != shown.end();
    // Only the left margin differs: 40 for a dependent row such as "granular_unit", 16 for the
    // others.
    if (visible) row->layout()->setContentsMargins(found->indented ? 40 : 16, 4, 0, 4);
    row->setVisible(visible);
  }
  // The slot rows are one block outside the registered rows, so they follow their switch here.
  slotRows_->setVisible(draft_->on("custom_fields"));
}

void ProductSettingsPanel::save() {
  // Checks the rights again, as they may have changed since the button was made, and refuses a
  // second save while one is running.
  if (!draft_ || saving_ || !canEdit()) return;
  const l10n::CommonTexts& texts = context_.texts();
  saving_ = true;
  save_->setEnabled(false);
  std::array<std::string, 6> names;
  // The names are read by slot index, in the order change() expects. Text in hidden boxes is
  // included, so turning custom fields off does not drop the names.
  for (std::size_t at = 0; at < names.size(); ++at) names.at(at) = names_.at(at)->text().toStdString();
  bool done = false;
  try {
    context_.graph.repository()->settings().saveProductSettings(draft_->change(names, days_->text().toStdString()));
    done = true;
  } catch (...) {
    ui::showError(this, texts, std::current_exception());  // the edits stay for another try
  }
  // Reached after success and failure alike, because the catch above swallows the exception;
  // otherwise a failed save would leave the button disabled.
  saving_ = false;
  save_->setEnabled(true);
  if (!done) return;
  // Only a successful save moves the baseline; after a failure changed() still reports the edits.
  keepAsLoaded();
  ui::showMessage(this, texts, qtext(texts.saved()));
  // Called last, when the baseline is updated and changed() already answers false.
  if (onSaved_) onSaved_();
}

}  // namespace tamvio::features::setup
