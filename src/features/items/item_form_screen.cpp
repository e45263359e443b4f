/*
 * Runs the screen on which a product or service is added or edited. The constructor reads the
 * shop's settings and rights, build() makes the widgets, and the first show queues load(), which
 * reads an existing item into them. Typed text lives in the widgets, while Parts keeps what no
 * widget holds, such as units, price levels and the opening date. gather() joins both into one
 * ItemFormValues, and refresh() uses that to decide what is shown and enabled, so code that
 * changes a value by hand has to call refresh() afterwards. save() checks the gathered values,
 * writes them through the repository and leaves the page with the new id, if there is one. A
 * language change deletes the widgets and builds them again around the same Parts.
 */
#include "features/items/item_form_screen.h"

#include <QtCore/QDate>
#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <algorithm>

#include <QCoro/QCoroFuture>

#include "app/errors/error_hooks.h"
#include "app/providers/cells.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/text.h"
#include "display/domain_words.h"
#include "data/local/tables/business_table.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/item_stock.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "data/repositories/settings_reads.h"
#include "data/session/active_business.h"
#include "domain/rights/held_rights.h"
#include "domain/tax/tax_switches.h"
#include "features/items/adjust_stock_dialog.h"
#include "features/items/adjust_stock_model.h"
#include "features/items/delete_products.h"
#include "features/items/hsn_search.h"
#include "features/items/hsn_suggestions.h"
#include "features/items/item_form_model.h"
#include "features/items/sticker_dialog.h"
#include "features/items/stock_place_choice.h"
#include "features/items/mixed_qty.h"
#include "features/common/margin_rules.h"
#include "features/common/pickers/unit_picker.h"
#include "features/common/item_settings_screen.h"
#include "l10n/areas/items.h"
#include "l10n/date_texts.h"
#include "platform/preferences.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/category_field.h"
#include "ui/dialog_frame.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/leave_guard.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::items {

using domain::rights::holdsRight;

namespace {

using ui::qtext;

// Width in pixels from which price and opening stock rows run side by side: at 600 they do, at 599
// they stack. relayout() compares it with the width of the whole screen widget.
constexpr int kFormWideFrom = 600;
// Both chooser widths apply to the wide layout alone; relayout() lifts them again once the rows
// stack.
constexpr int kLevelWidth = 120;
constexpr int kTaxChoiceWidth = 150;

// Gives the text as UTF-8 and untrimmed, so a field holding a single space is not empty. Code that
// asks whether something was typed trims first, as refresh() does for the code and the barcode.
std::string fieldText(const QLineEdit* field) { return field->text().toStdString(); }

// A labelled control with its error line under it; hidden with its holder.
struct FormField {
  QWidget* holder = nullptr;
  QLabel* caption = nullptr;
  // The line that holds the control, kept so that a caller can insert a prefix at index 0 or
  // append a suffix or a button.
  QBoxLayout* row = nullptr;
};

// Puts a caption, the control and a hidden error label in one column. The object names derive from
// name: "item-mrp" gives "item-mrp-block", "item-mrp-label" and "item-mrp-error". The control's
// own object name is not set here and has to equal name already, because save() looks up the field
// to focus by it.
FormField formField(QWidget* parent, const QString& name, const QString& caption, QWidget* control) {
  FormField field;
  field.holder = new QWidget(parent);
  field.holder->setObjectName(name + "-block");
  auto* column = new QVBoxLayout(field.holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  field.caption = ui::plainLabel(caption, {.style = "bodySmall", .tone = "muted", .wraps = true}, field.holder);
  field.caption->setObjectName(name + "-label");
  field.caption->setBuddy(control);
  column->addWidget(field.caption);
  field.row = new QHBoxLayout;
  field.row->setSpacing(8);
  // The row gets its parent widget when it joins the column further down, so the control is given
  // its owner here.
  control->setParent(field.holder);
  control->setAccessibleName(caption);
  field.row->addWidget(control, 1);
  column->addLayout(field.row);
  auto* error = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, field.holder);
  // save() recognises error labels by this ending and cuts it off to get the field's key. A label
  // named otherwise would not show its message.
  error->setObjectName(name + "-error");
  error->hide();
  column->addWidget(error);
  return field;
}

// A maxLength of 0 sets no limit and leaves Qt's own default in place.
QLineEdit* lineEdit(const QString& name, int maxLength = 0) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  if (maxLength > 0) edit->setMaxLength(maxLength);
  return edit;
}

// Digits, "." and "," only, as for every amount of the form.
QLineEdit* moneyEdit(const QString& name, QObject* owner) {
  QLineEdit* edit = lineEdit(name);
  // QLineEdit does not take ownership of a validator, so one is passed in as owner. The pattern
  // limits the characters and not the shape: "1.2.3" and an empty field both pass, which leaves
  // the real check to save().
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.,]*"), owner));
  edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  return edit;
}

// The hint merely asks an on-screen keyboard for number keys. Nothing is filtered here, so letters
// can still reach gather().
QLineEdit* quantityEdit(const QString& name) {
  QLineEdit* edit = lineEdit(name);
  edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  return edit;
}

QLabel* suffixLabel(const QString& text, const QString& name, QWidget* parent) {
  auto* label = ui::plainLabel(text, {.style = "bodyMedium", .tone = "muted", .wraps = true}, parent);
  label->setObjectName(name);
  return label;
}

// Entry 0 carries true and entry 1 carries false. gather() reads that data, while setTax() goes by
// the index, so the order of the two entries must stay.
QComboBox* taxChoice(const l10n::ItemsTexts& texts, const QString& name) {
  auto* box = new QComboBox;
  box->setObjectName(name);
  box->addItem(qtext(texts.withTax()), true);
  box->addItem(qtext(texts.withoutTax()), false);
  return box;
}

QString optionalLabel(const l10n::ItemsTexts& texts, const std::string& label) {
  return qtext(label + " " + texts.optional());
}

}  // namespace

// State of one screen. The widget pointers do not own anything: the Qt parents do, and
// retranslate() replaces all of the widgets, so no pointer from here may be kept across a language
// change. The fields that are not widgets outlive such a rebuild.
struct ItemFormScreen::Parts {
  explicit Parts(app::PageContext& c) : context(c) {}

  app::PageContext& context;
  // Empty while the item is new. save() fills it as soon as the item is made, and from then on
  // isNew() is false and the same form edits.
  std::optional<std::string> itemId;
  std::optional<std::string> createdId;  // made by this form (kept when a later step failed)
  ItemFormValues values;                 // what no widget holds: units, levels, batches, godown, date
  // What checking and building an item needs besides the typed text: settings, tax rates, the
  // stored item and whether costs may be seen. The levels of the mixed count are added in
  // factsNow() and not kept here.
  ItemFormFacts facts;
  // Level index for each price kind as load() found it in the preferences, in the order of
  // priceKinds. pickUnits() goes back to it and takes 0 where a slot is empty.
  std::array<std::optional<int>, 4> remembered{};
  // Called after a successful save, with the id if this form made the item and with nothing if it
  // edited one.
  std::function<void(std::optional<std::string>)> onSaved;
  app::Listening settingsListening;
  // Date formatter kept between refreshes; datesLocale names the locale it was made for, and
  // refresh() makes a new one when that differs.
  std::unique_ptr<l10n::DateTexts> dates;
  std::string datesLocale;
  std::shared_ptr<app::LiveView<std::vector<data::repositories::ItemStock>>> shopItems;
  // A widget can be shown many times, but a second load would write the stored item over what has
  // been typed.
  bool loadStarted = false;
  std::optional<ItemFormValues> started;  // the form once opened and read: what leaving would lose is measured against it
  bool asking = false;                    // the leave question is open
  bool missing = false;  // editing an id with no item
  // Set for the length of a save: it disables the button, makes a second save() return at once and
  // lets mayLeave() answer without a question.
  bool saving = false;
  bool moreOpen = false;
  // Worked out once in the constructor. A form opened for a new item under the "stock" right
  // therefore stays able to save after save() has set itemId, which a retry after a failed later
  // step depends on.
  bool mayEditRight = false;
  bool regularGst = false;
  bool wide = true;
  std::optional<std::string> storedName;

  QScrollArea* scroll = nullptr;
  QLabel* title = nullptr;
  QPushButton* remove = nullptr;
  QLabel* notFound = nullptr;
  QWidget* body = nullptr;
  ui::SegmentedSwitch* kind = nullptr;
  QWidget* kindBlock = nullptr;
  QLineEdit* name = nullptr;
  FormField description;
  QLineEdit* descriptionEdit = nullptr;
  std::array<FormField, 6> customBlocks{};
  std::array<QLineEdit*, 6> customEdits{};
  // Price rows: the field block, the extras and what follows, by kind.
  std::array<QBoxLayout*, 4> priceRows{};
  // Index 0 is the sale price, 1 the MRP, 2 wholesale and 3 purchase, in this and the neighbouring
  // arrays. The same index goes into priceKinds and values.levels, so the orders have to agree.
  std::array<QLineEdit*, 4> priceEdits{};
  std::array<QComboBox*, 4> levelBoxes{};
  std::array<QComboBox*, 4> taxBoxes{};  // none for the MRP
  std::array<QWidget*, 4> priceHolders{};
  std::array<QWidget*, 4> extras{};
  // Labels holding one space, as high as a caption line. They push the choosers down to the level
  // of the input on a wide row and are hidden when the rows stack.
  std::array<QLabel*, 4> extrasGaps{};
  QLabel* saleWorked = nullptr;
  QWidget* saleWorkedBlock = nullptr;
  QLineEdit* saleOffMrp = nullptr;
  QWidget* saleOffBlock = nullptr;
  QCheckBox* saleFromMrp = nullptr;
  QLabel* aboveMrp = nullptr;
  QLabel* unitsSummary = nullptr;
  QLabel* unitsFixedHint = nullptr;
  QPushButton* selectUnit = nullptr;
  QWidget* mrpHolder = nullptr;
  QComboBox* gstRate = nullptr;
  QLabel* gstHint = nullptr;
  FormField hsnBlock;
  QLineEdit* hsn = nullptr;
  HsnSuggestions* suggestions = nullptr;
  QWidget* discountHolder = nullptr;
  QLineEdit* discount = nullptr;
  ui::SegmentedSwitch* discountKind = nullptr;
  QWidget* wholesaleHolder = nullptr;
  QLineEdit* wholesaleOffMrp = nullptr;
  QWidget* wholesaleOffBlock = nullptr;
  QLineEdit* wholesaleFrom = nullptr;
  QLabel* wholesaleFromSuffix = nullptr;
  QCheckBox* wholesaleFromMrp = nullptr;
  QWidget* purchaseHolder = nullptr;
  QWidget* stockSection = nullptr;
  QCheckBox* trackStock = nullptr;
  QCheckBox* trackBatches = nullptr;
  QWidget* batchesBlock = nullptr;
  QCheckBox* trackSerials = nullptr;
  QWidget* serialsBlock = nullptr;
  FormField modelNo;
  QLineEdit* modelNoEdit = nullptr;
  QWidget* opening = nullptr;
  FormField openingSerials;
  QPlainTextEdit* serialsEdit = nullptr;
  QLabel* serialsHintLabel = nullptr;
  QWidget* batchRows = nullptr;
  QPushButton* addBatch = nullptr;
  // Number, expiry and quantity of each batch row, in that order. Rows are added at the end and
  // not removed one by one, so a row's position and the number in its object names stay the same.
  std::vector<std::array<QLineEdit*, 3>> batchEdits;
  QBoxLayout* openingRow = nullptr;
  FormField openingStock;
  QLineEdit* openingStockEdit = nullptr;
  QLabel* openingStockSuffix = nullptr;
  QWidget* mixedHolder = nullptr;
  // Null while the units give fewer than two levels to count in; the plain opening stock field
  // serves then. refresh() deletes and remakes it, so test it before each use and do not hold on
  // to its fields.
  MixedQty* mixed = nullptr;
  // Names and sizes of the levels that mixed was built for, joined into one text, so that
  // refresh() can tell whether they changed.
  std::string mixedKey;
  FormField openingCost;
  QLineEdit* openingCostEdit = nullptr;
  FormField openingGodown;
  StockPlaceChoice* godown = nullptr;
  QPushButton* openingDate = nullptr;
  QPushButton* adjust = nullptr;
  FormField location;
  QLineEdit* locationEdit = nullptr;
  QPushButton* moreButton = nullptr;
  QWidget* more = nullptr;
  ui::CategoryField* category = nullptr;
  FormField drugBlock;
  QComboBox* drug = nullptr;
  QWidget* containerBlock = nullptr;
  QCheckBox* returnable = nullptr;
  FormField containerField;
  QComboBox* container = nullptr;
  QLineEdit* warranty = nullptr;
  QLineEdit* serviceDays = nullptr;
  ui::CategoryField* brand = nullptr;
  QLineEdit* barcode = nullptr;
  QPushButton* makeBarcode = nullptr;
  QPushButton* sticker = nullptr;
  FormField lowStock;
  QLineEdit* lowStockEdit = nullptr;
  QLabel* lowStockSuffix = nullptr;
  QPushButton* saveButton = nullptr;

  const l10n::ItemsTexts& texts() const { return context.texts(); }
  const domain::products::ProductSettings& settings() const { return facts.settings; }
  bool on(const char* key) const { return facts.settings.on(key); }
  bool isNew() const { return !itemId.has_value(); }
  bool service() const { return kind->value() == "service"; }
  // Editing needs "items"; a new item may also be made with "stock".
  bool mayEdit() const { return mayEditRight; }

  // The form as typed, with what no widget holds.
  ItemFormValues gather() const {
    // Starting from the stored values carries units, levels and the opening date through; the
    // lines below overwrite what the widgets hold. build() must have run, because the pointers are
    // used without a test.
    ItemFormValues v = values;
    v.kind = kind->value().toStdString();
    v.name = fieldText(name);
    v.description = fieldText(descriptionEdit);
    for (std::size_t i = 0; i < customEdits.size(); ++i) v.custom.at(i) = fieldText(customEdits.at(i));
    v.salePrice = fieldText(priceEdits[0]);
    v.mrp = fieldText(priceEdits[1]);
    v.wholesalePrice = fieldText(priceEdits[2]);
    v.purchasePrice = fieldText(priceEdits[3]);
    v.saleOffMrp = fieldText(saleOffMrp);
    // The tick counts only while the "mrp" setting is on. With it off, the result says that the
    // price is typed, although the box itself is not changed here.
    v.saleFromMrp = saleFromMrp->isChecked() && on("mrp");
    v.saleDiscount = fieldText(discount);
    v.saleDiscountKind = discountKind->value().toStdString();
    v.wholesaleOffMrp = fieldText(wholesaleOffMrp);
    v.wholesaleFromMrp = wholesaleFromMrp->isChecked() && on("mrp");
    v.wholesaleFrom = fieldText(wholesaleFrom);
    v.saleIncludesTax = taxBoxes[0]->currentData().toBool();
    v.wholesaleIncludesTax = taxBoxes[2]->currentData().toBool();
    v.purchaseIncludesTax = taxBoxes[3]->currentData().toBool();
    const QString rate = gstRate->currentData().toString();
    // "No GST" carries a null QString as its data, which becomes no rate at all. The drug schedule
    // and the container below work the same way.
    v.taxRateId = rate.isEmpty() ? std::nullopt : std::optional<std::string>(rate.toStdString());
    v.hsn = fieldText(hsn);
    v.trackStock = trackStock->isChecked();
    v.trackBatches = trackBatches->isChecked();
    v.trackSerials = trackSerials->isChecked();
    v.modelNo = fieldText(modelNoEdit);
    v.openingSerials = serialsEdit->toPlainText().toStdString();
    // v began as a copy of values, which may hold rows already: after a language change with two
    // rows, values has two, and appending without this clear would give four.
    v.batches.clear();
    for (const auto& row : batchEdits) v.batches.push_back({fieldText(row[0]), fieldText(row[1]), fieldText(row[2])});
    v.openingStock = fieldText(openingStockEdit);
    v.openingMixed.clear();
    // Texts go in by level, largest or smallest first as the count itself lists them, and the list
    // stays empty when there is no mixed count.
    if (mixed != nullptr) {
      for (std::size_t i = 0; i < mixed->levels().size(); ++i) v.openingMixed.push_back(fieldText(mixed->field(i)));
    }
    v.openingCost = fieldText(openingCostEdit);
    v.openingGodownId = godown->place();
    v.location = fieldText(locationEdit);
    v.category = category->text().toStdString();
    const QString schedule = drug->currentData().toString();
    v.drugSchedule = schedule.isEmpty() ? std::nullopt : std::optional<std::string>(schedule.toStdString());
    v.returnable = returnable->isChecked();
    const QString goesIn = container->currentData().toString();
    v.containerItemId = goesIn.isEmpty() ? std::nullopt : std::optional<std::string>(goesIn.toStdString());
    v.warranty = fieldText(warranty);
    v.serviceDays = fieldText(serviceDays);
    v.brand = brand->text().toStdString();
    v.barcode = fieldText(barcode);
    v.lowStock = fieldText(lowStockEdit);
    return v;
  }

  // Adds the levels of the mixed count on screen to a copy of the facts. They belong to a widget
  // that refresh() may replace, so they are taken at the moment of saving.
  ItemFormFacts factsNow() const {
    ItemFormFacts now = facts;
    if (mixed != nullptr) now.openingLevels = mixed->levels();
    else now.openingLevels.clear();
    return now;
  }

  // Index 0 is the "with tax" entry added by taxChoice().
  static void setTax(QComboBox* box, bool includes) { box->setCurrentIndex(includes ? 0 : 1); }
  static void setData(QComboBox* box, const std::optional<std::string>& value) {
    // findData() answers -1 for an unknown value and max() turns that into 0, the "none" entry. A
    // value that must be kept therefore has to be in the list before this call.
    const int at = box->findData(value ? qtext(*value) : QString());
    box->setCurrentIndex(std::max(at, 0));
  }

  // Writes a stored price into its field under the kind's level.
  void showPrice(std::size_t kind, std::optional<std::int64_t> stored) {
    // The pair of shown text and exact amount is dropped first, so a price without a stored amount
    // leaves no old pair behind. The field's text is not touched in that case. Units and level are
    // read from values, so both must be set before the call.
    values.shownAs.at(kind).reset();
    if (!stored) return;
    const auto levels = priceLevels(values.units);
    const std::string text =
        priceAtLevel(*stored, levelSize(levels, values.levels.at(kind)), values.units.baseSizeMilli());
    // setText() does not emit textEdited, so no refresh() follows from here; the callers run it
    // once they are done.
    priceEdits.at(kind)->setText(qtext(text));
    values.shownAs.at(kind).emplace(text, *stored);
  }
};

// The order matters: settings, tax rates and the tax defaults come first because build() fills
// lists, captions and tax boxes from them. Passed-in texts need the widgets, and the closing
// refresh() needs all of it. The item itself is not read here but on the first show.
ItemFormScreen::ItemFormScreen(app::PageContext& context, std::optional<std::string> itemId,
                               std::optional<std::string> barcode, std::optional<std::string> name, QWidget* parent)
    : QWidget(parent), parts_(std::make_unique<Parts>(context)) {
  setObjectName("item-form");
  new ui::MessageBarHost(this);
  new ui::LeaveGuard(this, [this] { return mayLeave(); });
  parts_->itemId = std::move(itemId);
  // The barcode field sits in the "More details" part, so a barcode passed in opens that part at
  // once.
  parts_->moreOpen = barcode.has_value();
  // Kept as ISO text, year-month-day, which is the form refresh() and the calendar parse again.
  parts_->values.openingDate = core::BusinessDate::today(context.clock);
  auto& graph = context.graph;
  try {
    parts_->facts.settings = graph.views().productSettings();
    const auto business = app::runOnce(graph.queries().settings().business());
    if (business) {
      parts_->regularGst = business->gstMode == "regular";
      parts_->facts.asksHsn = domain::tax::TaxSwitches::of(business->gstMode, business->taxSettings).hsn();
    }
    parts_->facts.taxRates = app::runOnce(graph.queries().settings().taxRates());
  } catch (const app::NoBusinessOpen&) {
    // Nothing to read from: the form shows its defaults.
  }
  // The sale and wholesale prices include tax for a shop that charges GST.
  parts_->values.saleIncludesTax = parts_->regularGst;
  parts_->values.wholesaleIncludesTax = parts_->regularGst;
  const auto device = graph.activeBusiness();
  const auto& rights = graph.editRights();
  // Without an open business, or with one this device may not write, this is false: refresh() then
  // hides the save button and disables the unit, level and switch controls.
  const bool writes = device && device->canWrite;
  parts_->mayEditRight =
      writes && (holdsRight(rights, "items") || (parts_->isNew() && holdsRight(rights, "stock")));
  // Costs need both the "purchases" right and the margin rule. Without them refresh() hides the
  // purchase price and the opening cost.
  parts_->facts.seesCost = holdsRight(rights, "purchases") && margins::seesCost(graph.grid(), graph.rights());
  build();
  try {
    // Switches turned on or off meanwhile show or hide their sections.
    parts_->settingsListening = graph.views().settingsChanged.listen([this] {
      // facts holds its own copy of the settings, so it has to be replaced before refresh() reads
      // it.
      parts_->facts.settings = parts_->context.graph.views().productSettings();
      refresh();
    });
  } catch (const app::NoBusinessOpen&) {
    // No business: no settings to follow.
  }
  // Setting the name does not emit textEdited, while the barcode field listens to textChanged and
  // does run refresh(). The refresh() after both covers either case.
  if (name) parts_->name->setText(qtext(*name));
  if (barcode) parts_->barcode->setText(qtext(*barcode));
  // build() leaves some captions, unit suffixes and the visibility of most parts open; this first
  // run settles them.
  refresh();
}

// Defaulted here and not in the header because unique_ptr needs the complete Parts to delete it.
ItemFormScreen::~ItemFormScreen() = default;

void ItemFormScreen::setOnSaved(std::function<void(std::optional<std::string>)> onSaved) {
  parts_->onSaved = std::move(onSaved);
}

bool ItemFormScreen::saving() const { return parts_->saving; }

// Makes every widget in the order of the screen, including those a setting hides, since gather()
// and refresh() use them without asking whether they exist. It runs again from retranslate(), so
// it must assign each pointer anew and must not reset state in Parts. What is visible is mostly
// left to refresh().
void ItemFormScreen::build() {
  Parts& p = *parts_;
  const l10n::ItemsTexts& texts = p.texts();
  // A widget accepts one layout, which is why retranslate() deletes the old one before it comes
  // back here.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* form = new QWidget;
  form->setObjectName("item-form-body");
  auto* column = new QVBoxLayout(form);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  p.scroll = new QScrollArea(this);
  p.scroll->setWidgetResizable(true);
  p.scroll->setFrameShape(QFrame::NoFrame);
  p.scroll->setWidget(new ui::Narrow(form));
  outer->addWidget(p.scroll, 1);

  p.title =
      ui::plainLabel(p.isNew() ? texts.addItem() : texts.editItem(), {.style = "titleLarge", .wraps = true}, form);
  p.title->setObjectName("item-form-title");
  auto* bar = new QHBoxLayout;
  bar->addWidget(p.title, 1);
  p.sticker = ui::iconButton("sell", "item-print-sticker");
  p.sticker->setParent(form);
  p.sticker->setToolTip(qtext(texts.printSticker()));
  p.sticker->setAccessibleName(p.sticker->toolTip());
  p.sticker->hide();
  bar->addWidget(p.sticker);
  p.remove = ui::iconButton("delete", "item-delete");
  p.remove->setParent(form);
  ui::setTone(p.remove, "error");
  p.remove->hide();
  bar->addWidget(p.remove);
  // The item settings in a drawer, for those who may change them.
  auto* tune = ui::iconButton("tune", "item-form-settings");
  tune->setParent(form);
  tune->setToolTip(qtext(texts.productSettings()));
  tune->setAccessibleName(tune->toolTip());
  // Decided once per build; refresh() does not touch this button.
  tune->setVisible(holdsRight(p.context.graph.editRights(), "settings"));
  bar->addWidget(tune);
  connect(tune, &QPushButton::clicked, this,
          [this] { app::detached(setup::showItemSettingsDrawer(this, parts_->context), ui::reportUnhandled); });
  column->addLayout(bar);
  connect(p.remove, &QPushButton::clicked, this, [this] { app::detached(deleteItem(), ui::reportUnhandled); });
  connect(p.sticker, &QPushButton::clicked, this, [this] { app::detached(printSticker(), ui::reportUnhandled); });
  p.notFound = ui::plainLabel(texts.itemNotFound(), {.style = "bodyLarge", .tone = "error", .wraps = true}, form);
  p.notFound->setObjectName("item-not-found");
  p.notFound->hide();
  column->addWidget(p.notFound);

  p.body = new QWidget(form);
  p.body->setObjectName("item-form-fields");
  auto* fields = new QVBoxLayout(p.body);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(12);
  column->addWidget(p.body);
  column->addStretch(1);

  // 1. Kind.
  p.kind = new ui::SegmentedSwitch({{"product", qtext(texts.kindProduct())}, {"service", qtext(texts.kindService())}},
                                   p.body);
  p.kind->setObjectName("item-kind");
  p.kindBlock = p.kind;
  fields->addWidget(p.kind, 0, Qt::AlignLeft);
  connect(p.kind, &ui::SegmentedSwitch::valueChanged, this, [this] { refresh(); });

  // 2. Name.
  p.name = lineEdit("item-name");
  fields->addWidget(formField(p.body, "item-name", qtext(texts.itemName()), p.name).holder);
  // textEdited is emitted for typing but not for setText(), so filling the form from code does not
  // run refresh() once for each such field.
  connect(p.name, &QLineEdit::textEdited, this, [this] { refresh(); });

  // 3. Description, 4. custom fields.
  p.descriptionEdit = lineEdit("item-description", 500);
  p.description = formField(p.body, "item-description", optionalLabel(texts, texts.lineDescription()), p.descriptionEdit);
  fields->addWidget(p.description.holder);
  // All six are made with empty captions. The end of build() writes the captions of the slots in
  // use, and refresh() hides the others.
  for (std::size_t i = 0; i < p.customEdits.size(); ++i) {
    const QString key = "item-custom-" + QString::number(i + 1);
    p.customEdits.at(i) = lineEdit(key, 100);
    p.customBlocks.at(i) = formField(p.body, key, QString(), p.customEdits.at(i));
    fields->addWidget(p.customBlocks.at(i).holder);
  }

  // 5. Price.
  auto* priceHeading = ui::plainLabel(texts.sectionPrice(), {.style = "titleMedium", .wraps = true}, p.body);
  priceHeading->setObjectName("item-price-heading");
  fields->addWidget(priceHeading);

  const std::array<const char*, 4> priceNames{"item-sale-price", "item-mrp", "item-wholesale-price",
                                              "item-purchase-price"};
  const std::array<std::string, 4> priceLabels{texts.salePrice(), texts.psShow_mrp(), texts.psWholesale(),
                                               texts.purchasePriceLabel()};
  // The four price rows are alike: the rupee prefix and field on the left, the level and tax
  // choosers in an "extras" column on the right. They are made together here and placed later,
  // each in its own section of the form.
  for (std::size_t k = 0; k < 4; ++k) {
    auto* holder = new QWidget(p.body);
    holder->setObjectName(QString(priceNames[k]) + "-row");
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight, holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    p.priceEdits[k] = moneyEdit(priceNames[k], this);
    FormField field = formField(holder, priceNames[k], qtext(priceLabels[k]), p.priceEdits[k]);
    field.row->insertWidget(0, suffixLabel(qtext(texts.discountInRupees()), QString(priceNames[k]) + "-prefix", holder));
    row->addWidget(field.holder, 1, Qt::AlignTop);
    // The level and tax choosers side by side, level with the field on a wide row.
    auto* extras = new QWidget(holder);
    extras->setObjectName(QString(priceNames[k]) + "-extras");
    auto* extrasColumn = new QVBoxLayout(extras);
    extrasColumn->setContentsMargins(0, 0, 0, 0);
    extrasColumn->setSpacing(4);
    p.extrasGaps[k] =
        ui::plainLabel(QStringLiteral(" "), {.style = "bodySmall", .tone = "muted", .wraps = true}, extras);
    extrasColumn->addWidget(p.extrasGaps[k]);
    auto* extrasLine = new QHBoxLayout;
    extrasLine->setSpacing(8);
    extrasColumn->addLayout(extrasLine);
    p.levelBoxes[k] = new QComboBox(extras);
    p.levelBoxes[k]->setObjectName("item-level-" + qtext(std::string(priceKindName(priceKinds[k]))));
    p.levelBoxes[k]->setAccessibleName(qtext(priceLabels[k]));
    extrasLine->addWidget(p.levelBoxes[k], 1);
    // activated is emitted for a choice by the user and not for setCurrentIndex(). refresh() sets
    // the index on each run, so with currentIndexChanged it would call setLevel(), which calls
    // refresh() again.
    connect(p.levelBoxes[k], &QComboBox::activated, this,
            [this, k](int index) { setLevel(static_cast<int>(k), index, true); });
    // Index 1, the MRP, gets no tax chooser. taxBoxes[1] stays null, and code that loops over the
    // boxes has to test for it.
    if (k != 1) {
      p.taxBoxes[k] = taxChoice(texts, "item-tax-" + qtext(std::string(priceKindName(priceKinds[k]))));
      p.taxBoxes[k]->setParent(extras);
      extrasLine->addWidget(p.taxBoxes[k], 1);
      connect(p.taxBoxes[k], &QComboBox::activated, this, [this] { refresh(); });
    }
    p.extras[k] = extras;
    row->addWidget(extras, 0, Qt::AlignTop);
    p.priceRows[k] = row;
    p.priceHolders[k] = holder;
    connect(p.priceEdits[k], &QLineEdit::textEdited, this, [this] { refresh(); });
  }
  // The boxes start from values and not from fixed defaults, because the constructor has set the
  // sale and wholesale choice by the shop's GST mode.
  Parts::setTax(p.taxBoxes[0], p.values.saleIncludesTax);
  Parts::setTax(p.taxBoxes[2], p.values.wholesaleIncludesTax);
  Parts::setTax(p.taxBoxes[3], p.values.purchaseIncludesTax);
  // The sale price worked out from the MRP, read-only, in place of the field.
  p.saleWorked = ui::plainLabel(QString(), {.style = "bodyLarge", .wraps = true}, p.priceHolders[0]);
  p.saleWorked->setObjectName("item-sale-worked");
  p.saleWorkedBlock = p.saleWorked;
  // The field block's column holds the caption at 0, the input row at 1 and the error label at 2,
  // so index 2 puts the worked price between input and error. The cast holds because formField()
  // gives its holder a QVBoxLayout.
  static_cast<QBoxLayout*>(p.priceEdits[0]->parentWidget()->layout())->insertWidget(2, p.saleWorked);
  fields->addWidget(p.priceHolders[0]);

  // 7. Units.
  auto* unitsHolder = new QWidget(p.body);
  unitsHolder->setObjectName("item-units");
  auto* unitsColumn = new QVBoxLayout(unitsHolder);
  unitsColumn->setContentsMargins(0, 0, 0, 0);
  unitsColumn->setSpacing(4);
  auto* unitsCaption =
      ui::plainLabel(texts.ifUnit(), {.style = "bodySmall", .tone = "muted", .wraps = true}, unitsHolder);
  unitsCaption->setObjectName("item-units-label");
  unitsColumn->addWidget(unitsCaption);
  auto* unitsLine = new QHBoxLayout;
  p.unitsSummary = ui::plainLabel(QString(), {.style = "bodyLarge", .wraps = true}, unitsHolder);
  p.unitsSummary->setObjectName("item-units-summary");
  unitsLine->addWidget(p.unitsSummary, 1);
  p.selectUnit = ui::pickerButton(qtext(texts.selectUnit()), "outlined", "item-select-unit", unitsHolder);
  unitsLine->addWidget(p.selectUnit);
  unitsColumn->addLayout(unitsLine);
  p.unitsFixedHint =
      ui::plainLabel(texts.unitsFixed(), {.style = "bodySmall", .tone = "muted", .wraps = true}, unitsHolder);
  p.unitsFixedHint->setObjectName("item-units-fixed");
  unitsColumn->addWidget(p.unitsFixedHint);
  fields->addWidget(unitsHolder);
  connect(p.selectUnit, &QPushButton::clicked, this, [this] { pickUnits(); });

  // 8. MRP with its "% off MRP", the switch and the warning.
  p.mrpHolder = new QWidget(p.body);
  p.mrpHolder->setObjectName("item-mrp-section");
  auto* mrpColumn = new QVBoxLayout(p.mrpHolder);
  mrpColumn->setContentsMargins(0, 0, 0, 0);
  mrpColumn->setSpacing(4);
  p.priceHolders[1]->setParent(p.mrpHolder);
  mrpColumn->addWidget(p.priceHolders[1]);
  p.saleOffMrp = moneyEdit("item-sale-off-mrp", this);
  // The percentage belongs to the sale price but sits in the MRP row, next to the amount it is
  // taken off.
  FormField saleOff = formField(p.priceHolders[1], "item-sale-off-mrp", qtext(texts.mrpOffPercent()), p.saleOffMrp);
  saleOff.row->addWidget(suffixLabel(qtext(texts.discountInPercent()), "item-sale-off-mrp-suffix", saleOff.holder));
  p.saleOffBlock = saleOff.holder;
  p.priceRows[1]->addWidget(saleOff.holder, 1, Qt::AlignTop);
  connect(p.saleOffMrp, &QLineEdit::textEdited, this, [this] { refresh(); });
  p.saleFromMrp = new QCheckBox(qtext(texts.priceFromMrp()), p.mrpHolder);
  p.saleFromMrp->setObjectName("item-sale-from-mrp");
  mrpColumn->addWidget(p.saleFromMrp);
  // toggled is emitted for setChecked() as well, so filling the form from code runs refresh()
  // here, unlike with the text fields.
  connect(p.saleFromMrp, &QCheckBox::toggled, this, [this] { refresh(); });
  p.aboveMrp = ui::plainLabel(texts.aboveMrp(), {.style = "bodySmall", .tone = "error", .wraps = true}, p.mrpHolder);
  p.aboveMrp->setObjectName("item-above-mrp");
  mrpColumn->addWidget(p.aboveMrp);
  fields->addWidget(p.mrpHolder);

  // 9. Tax: the GST rate, the code and its suggestions.
  p.gstRate = new QComboBox;
  p.gstRate->setObjectName("item-gst-rate");
  FormField rate = formField(p.body, "item-gst-rate", optionalLabel(texts, texts.lineGstRate()), p.gstRate);
  p.gstHint = ui::plainLabel(texts.gstOffHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}, rate.holder);
  p.gstHint->setObjectName("item-gst-hint");
  rate.holder->layout()->addWidget(p.gstHint);
  fields->addWidget(rate.holder);
  connect(p.gstRate, &QComboBox::activated, this, [this] { refresh(); });
  // The limit counts characters. The digits hint below is for on-screen keyboards and rejects
  // nothing.
  p.hsn = lineEdit("item-hsn", 8);
  p.hsn->setInputMethodHints(Qt::ImhDigitsOnly);
  p.hsnBlock = formField(p.body, "item-hsn", QString(), p.hsn);
  auto* find = ui::pickerButton(qtext(texts.hsnFind()), "text", "item-hsn-find", p.hsnBlock.holder);
  p.hsnBlock.row->addWidget(find);
  fields->addWidget(p.hsnBlock.holder);
  connect(p.hsn, &QLineEdit::textEdited, this, [this] { refresh(); });
  connect(find, &QPushButton::clicked, this, [this] { findHsn(); });
  // The chosen code is written with setText(), which emits no textEdited, so the callback calls
  // refresh() itself. With the code no longer blank, that refresh hides the suggestions while
  // their own callback is still running.
  p.suggestions = new HsnSuggestions(
      p.context,
      [this](const std::string& code) {
        parts_->hsn->setText(qtext(code));
        refresh();
      },
      p.body);
  p.suggestions->setObjectName("item-hsn-suggestions");
  fields->addWidget(p.suggestions);

  // 10. Sale discount.
  p.discountHolder = new QWidget(p.body);
  auto* discountLine = new QHBoxLayout(p.discountHolder);
  discountLine->setContentsMargins(0, 0, 0, 0);
  p.discount = moneyEdit("item-discount", this);
  discountLine->addWidget(formField(p.discountHolder, "item-discount", qtext(texts.saleDiscountLabel()), p.discount).holder, 1,
                          Qt::AlignTop);
  p.discountKind = new ui::SegmentedSwitch(
      {{"percent", qtext(texts.discountInPercent())}, {"amount", qtext(texts.discountInRupees())}}, p.discountHolder);
  p.discountKind->setObjectName("item-discount-kind");
  // The blank caption line does the same job as in the price rows. This row does not stack on a
  // narrow form, so the line can stay visible.
  auto* kindHolder = new QWidget(p.discountHolder);
  auto* kindColumn = new QVBoxLayout(kindHolder);
  kindColumn->setContentsMargins(0, 0, 0, 0);
  kindColumn->setSpacing(4);
  kindColumn->addWidget(
      ui::plainLabel(QStringLiteral(" "), {.style = "bodySmall", .tone = "muted", .wraps = true}, kindHolder));
  p.discountKind->setParent(kindHolder);
  kindColumn->addWidget(p.discountKind);
  discountLine->addWidget(kindHolder, 0, Qt::AlignTop);
  fields->addWidget(p.discountHolder);

  // 11. Wholesale.
  p.wholesaleHolder = new QWidget(p.body);
  auto* wholesaleColumn = new QVBoxLayout(p.wholesaleHolder);
  wholesaleColumn->setContentsMargins(0, 0, 0, 0);
  p.priceHolders[2]->setParent(p.wholesaleHolder);
  wholesaleColumn->addWidget(p.priceHolders[2]);
  p.wholesaleOffMrp = moneyEdit("item-wholesale-off-mrp", this);
  FormField wholesaleOff = formField(p.priceHolders[2], "item-wholesale-off-mrp",
                                     qtext(texts.psWholesale() + ": " + texts.mrpOffPercent()), p.wholesaleOffMrp);
  wholesaleOff.row->addWidget(suffixLabel(qtext(texts.discountInPercent()), "item-wholesale-off-mrp-suffix", wholesaleOff.holder));
  p.wholesaleOffBlock = wholesaleOff.holder;
  // Index 1 lies between the price field and the choosers. When the wholesale price comes from the
  // MRP, refresh() hides the price field and this block stands in its place.
  p.priceRows[2]->insertWidget(1, wholesaleOff.holder, 1, Qt::AlignTop);
  p.wholesaleFrom = quantityEdit("item-wholesale-from");
  FormField from = formField(p.priceHolders[2], "item-wholesale-from", qtext(texts.wholesaleFrom()), p.wholesaleFrom);
  p.wholesaleFromSuffix = suffixLabel({}, "item-wholesale-from-suffix", from.holder);
  from.row->addWidget(p.wholesaleFromSuffix);
  p.priceRows[2]->addWidget(from.holder, 1, Qt::AlignTop);
  p.wholesaleFromMrp = new QCheckBox(qtext(texts.priceFromMrp()), p.wholesaleHolder);
  p.wholesaleFromMrp->setObjectName("item-wholesale-from-mrp");
  wholesaleColumn->addWidget(p.wholesaleFromMrp);
  connect(p.wholesaleFromMrp, &QCheckBox::toggled, this, [this] { refresh(); });
  fields->addWidget(p.wholesaleHolder);

  // 12. Purchase price.
  p.purchaseHolder = p.priceHolders[3];
  fields->addWidget(p.purchaseHolder);

  // 13. Stock.
  p.stockSection = new QWidget(p.body);
  p.stockSection->setObjectName("item-stock-section");
  auto* stock = new QVBoxLayout(p.stockSection);
  stock->setContentsMargins(0, 0, 0, 0);
  stock->setSpacing(8);
  auto* stockHeading = ui::plainLabel(texts.colStock(), {.style = "titleMedium", .wraps = true}, p.stockSection);
  stockHeading->setObjectName("item-stock-heading");
  stock->addWidget(stockHeading);
  p.trackStock = new QCheckBox(qtext(texts.trackStock()), p.stockSection);
  p.trackStock->setObjectName("item-track-stock");
  // Ticked before the connection below is made. A refresh() at this point would run into widgets
  // that build() has not made yet.
  p.trackStock->setChecked(true);
  stock->addWidget(p.trackStock);
  connect(p.trackStock, &QCheckBox::toggled, this, [this] { refresh(); });
  // Takes the pointers by reference and so fills the Parts members directly. The hint goes into
  // the same block as the box, so hiding the block hides both.
  const auto switchWithLine = [&](QCheckBox*& box, QWidget*& block, const QString& name, const std::string& label,
                                  const std::string& line) {
    block = new QWidget(p.stockSection);
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    box = new QCheckBox(qtext(label), block);
    box->setObjectName(name);
    lines->addWidget(box);
    auto* hint = ui::plainLabel(line, {.style = "bodySmall", .tone = "muted", .wraps = true}, block);
    hint->setObjectName(name + "-hint");
    lines->addWidget(hint);
    stock->addWidget(block);
  };
  switchWithLine(p.trackBatches, p.batchesBlock, "item-track-batches", texts.trackBatches(), texts.trackBatchesHint());
  connect(p.trackBatches, &QCheckBox::toggled, this, [this](bool on) {
    // The first tick brings one empty row to type in. Unticking removes nothing: the rows are
    // hidden, and ticking again shows them with their text.
    if (on && parts_->batchEdits.empty()) addBatchRow();
    refresh();
  });
  switchWithLine(p.trackSerials, p.serialsBlock, "item-track-serials", texts.trackSerials(), texts.trackSerialsHint());
  connect(p.trackSerials, &QCheckBox::toggled, this, [this] { refresh(); });
  p.modelNoEdit = lineEdit("item-model-no", 100);
  p.modelNo = formField(p.stockSection, "item-model-no", optionalLabel(texts, texts.colModel()), p.modelNoEdit);
  stock->addWidget(p.modelNo.holder);

  // The opening stock of a new product.
  p.opening = new QWidget(p.stockSection);
  p.opening->setObjectName("item-opening");
  auto* opening = new QVBoxLayout(p.opening);
  opening->setContentsMargins(0, 0, 0, 0);
  opening->setSpacing(8);
  p.serialsEdit = new QPlainTextEdit;
  p.serialsEdit->setObjectName("item-opening-serials");
  // Tab moves on to the next field instead of putting a tab into the list of serial numbers.
  p.serialsEdit->setTabChangesFocus(true);
  // About six lines high with a little room for the frame; a longer list scrolls.
  p.serialsEdit->setMaximumHeight(p.serialsEdit->fontMetrics().lineSpacing() * 6 + 12);
  p.openingSerials = formField(p.opening, "item-opening-serials", qtext(texts.openingSerials()), p.serialsEdit);
  p.serialsHintLabel =
      ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true}, p.openingSerials.holder);
  p.serialsHintLabel->setObjectName("item-opening-serials-hint");
  p.openingSerials.holder->layout()->addWidget(p.serialsHintLabel);
  opening->addWidget(p.openingSerials.holder);
  // Runs on each change, typed or set from code, and updates the hint and the error together. The
  // error label is the one formField() made, so save() writes to the same label.
  connect(p.serialsEdit, &QPlainTextEdit::textChanged, this, [this] {
    Parts& q = *parts_;
    const std::string typed = q.serialsEdit->toPlainText().toStdString();
    q.serialsHintLabel->setText(qtext(serialsHint(q.texts(), typed)));
    ui::showNote(q.openingSerials.holder->findChild<QLabel*>("item-opening-serials-error"),
                      serialsProblem(q.texts(), typed));
  });
  p.batchRows = new QWidget(p.opening);
  p.batchRows->setObjectName("item-batch-rows");
  auto* batchColumn = new QVBoxLayout(p.batchRows);
  batchColumn->setContentsMargins(0, 0, 0, 0);
  opening->addWidget(p.batchRows);
  p.addBatch = ui::pickerButton(qtext(texts.addBatch()), "text", "item-add-batch", p.opening);
  opening->addWidget(p.addBatch, 0, Qt::AlignLeft);
  connect(p.addBatch, &QPushButton::clicked, this, [this] { addBatchRow(); });
  // Holds the plain quantity, the mixed count and the cost in one row. refresh() shows at most one
  // of the first two.
  auto* quantityHolder = new QWidget(p.opening);
  p.openingRow = new QBoxLayout(QBoxLayout::LeftToRight, quantityHolder);
  p.openingRow->setContentsMargins(0, 0, 0, 0);
  p.openingRow->setSpacing(12);
  p.openingStockEdit = quantityEdit("item-opening-stock");
  p.openingStock = formField(quantityHolder, "item-opening-stock", qtext(texts.openingStock()), p.openingStockEdit);
  p.openingStockSuffix = suffixLabel({}, "item-opening-stock-suffix", p.openingStock.holder);
  p.openingStock.row->addWidget(p.openingStockSuffix);
  p.openingRow->addWidget(p.openingStock.holder, 1, Qt::AlignTop);
  p.mixedHolder = new QWidget(quantityHolder);
  p.mixedHolder->setObjectName("item-opening-mixed");
  auto* mixedColumn = new QVBoxLayout(p.mixedHolder);
  mixedColumn->setContentsMargins(0, 0, 0, 0);
  mixedColumn->setSpacing(4);
  auto* mixedCaption =
      ui::plainLabel(texts.openingStock(), {.style = "bodySmall", .tone = "muted", .wraps = true}, p.mixedHolder);
  mixedCaption->setObjectName("item-opening-mixed-label");
  mixedColumn->addWidget(mixedCaption);
  // Named after the mixed count and not after a field that checkFields() reports; save() maps it
  // to the problem of "item-opening-stock".
  auto* mixedError = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, p.mixedHolder);
  mixedError->setObjectName("item-opening-mixed-error");
  mixedError->hide();
  mixedColumn->addWidget(mixedError);
  p.openingRow->addWidget(p.mixedHolder, 1, Qt::AlignTop);
  p.openingCostEdit = moneyEdit("item-opening-cost", this);
  p.openingCost = formField(quantityHolder, "item-opening-cost", QString(), p.openingCostEdit);
  p.openingCost.row->insertWidget(0, suffixLabel(qtext(texts.discountInRupees()), "item-opening-cost-prefix", p.openingCost.holder));
  p.openingRow->addWidget(p.openingCost.holder, 1, Qt::AlignTop);
  opening->addWidget(quantityHolder);
  p.godown = new StockPlaceChoice(p.context, "item-opening-godown");
  p.openingGodown = formField(p.opening, "item-opening-godown", qtext(texts.openingStockIn()), p.godown);
  opening->addWidget(p.openingGodown.holder);
  // A godown coming or going shows or hides the choice.
  p.godown->setOnRefilled([this] { parts_->openingGodown.holder->setVisible(parts_->godown->offersGodowns()); });
  p.openingDate = ui::pickerButton({}, "text", "item-opening-date", p.opening);
  opening->addWidget(p.openingDate, 0, Qt::AlignLeft);
  connect(p.openingDate, &QPushButton::clicked, this, [this] { chooseOpeningDate(); });
  stock->addWidget(p.opening);
  p.adjust = ui::pickerButton(qtext(texts.adjustStock()), "outlined", "item-adjust-stock", p.stockSection);
  stock->addWidget(p.adjust, 0, Qt::AlignLeft);
  connect(p.adjust, &QPushButton::clicked, this, [this] { adjustStock(); });
  fields->addWidget(p.stockSection);

  // 14. Location.
  p.locationEdit = lineEdit("item-location", 100);
  p.location = formField(p.body, "item-location", optionalLabel(texts, texts.locationLabel()), p.locationEdit);
  fields->addWidget(p.location.holder);

  // 15. More details.
  p.moreButton = ui::pickerButton(qtext(texts.moreDetails()), "text", "item-more-details", p.body);
  fields->addWidget(p.moreButton, 0, Qt::AlignLeft);
  // Opens the part and offers no way to fold it again. refresh() comes first because the section
  // has to be visible before its first field can take the focus.
  connect(p.moreButton, &QPushButton::clicked, this, [this] {
    parts_->moreOpen = true;
    refresh();
    parts_->category->edit()->setFocus();
  });
  p.more = new QWidget(p.body);
  p.more->setObjectName("item-more");
  auto* more = new QVBoxLayout(p.more);
  more->setContentsMargins(0, 0, 0, 0);
  more->setSpacing(12);
  // Both lists are read once per build. Without an open business they stay empty and the two
  // fields still take typed text.
  QStringList categories;
  QStringList brands;
  try {
    for (const std::string& name :
         app::runOnce(p.context.graph.queries().items().categories(data::repositories::CategoryOf::items)))
      categories << qtext(name);
    for (const std::string& name : app::runOnce(p.context.graph.queries().items().brands())) brands << qtext(name);
  } catch (const app::NoBusinessOpen&) {
    // Nothing to suggest.
  }
  p.category = new ui::CategoryField(texts, categories, std::nullopt, 50, p.more);
  p.category->setObjectName("item-category-field");
  p.category->edit()->setObjectName("item-category");
  more->addWidget(p.category);
  p.drug = new QComboBox;
  p.drug->setObjectName("item-drug-schedule");
  // Each entry carries the value that is stored as its data, apart from the translated label, so
  // gather() gives the same result in any language.
  p.drug->addItem(qtext(texts.drugScheduleNone()), QString());
  for (const char* schedule : {"H", "H1", "X", "G"}) p.drug->addItem(qtext(texts.drugScheduleOf(schedule)), schedule);
  p.drug->addItem(qtext(texts.drugNarcotic()), "N");
  p.drugBlock = formField(p.more, "item-drug-schedule", qtext(texts.drugSchedule()), p.drug);
  more->addWidget(p.drugBlock.holder);
  p.containerBlock = new QWidget(p.more);
  auto* containerColumn = new QVBoxLayout(p.containerBlock);
  containerColumn->setContentsMargins(0, 0, 0, 0);
  p.returnable = new QCheckBox(qtext(texts.returnableContainer()), p.containerBlock);
  p.returnable->setObjectName("item-returnable");
  containerColumn->addWidget(p.returnable);
  auto* returnableHint =
      ui::plainLabel(texts.returnableHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}, p.containerBlock);
  containerColumn->addWidget(returnableHint);
  connect(p.returnable, &QCheckBox::toggled, this, [this] { refresh(); });
  p.container = new QComboBox;
  p.container->setObjectName("item-container");
  p.container->addItem(qtext(texts.noContainer()), QString());
  p.containerField = formField(p.containerBlock, "item-container", qtext(texts.goesOutIn()), p.container);
  containerColumn->addWidget(p.containerField.holder);
  more->addWidget(p.containerBlock);
  auto* serviceLine = new QHBoxLayout;
  serviceLine->setSpacing(12);
  p.warranty = lineEdit("item-warranty", 3);
  p.warranty->setInputMethodHints(Qt::ImhDigitsOnly);
  FormField warrantyField = formField(p.more, "item-warranty", optionalLabel(texts, texts.warrantyMonths()), p.warranty);
  warrantyField.row->addWidget(suffixLabel(qtext(texts.monthsShort()), "item-warranty-suffix", warrantyField.holder));
  serviceLine->addWidget(warrantyField.holder, 1, Qt::AlignTop);
  p.serviceDays = lineEdit("item-service-days", 4);
  p.serviceDays->setInputMethodHints(Qt::ImhDigitsOnly);
  FormField serviceField =
      formField(p.more, "item-service-days", optionalLabel(texts, texts.serviceEvery()), p.serviceDays);
  serviceField.row->addWidget(suffixLabel(qtext(texts.daysShort()), "item-service-days-suffix", serviceField.holder));
  serviceLine->addWidget(serviceField.holder, 1, Qt::AlignTop);
  more->addLayout(serviceLine);
  p.brand = new ui::CategoryField(texts, brands, qtext(texts.brand()), 60, p.more);
  p.brand->setObjectName("item-brand-field");
  p.brand->edit()->setObjectName("item-brand");
  more->addWidget(p.brand);
  p.barcode = lineEdit("item-barcode", 64);
  p.barcode->setPlaceholderText(qtext(texts.scanOrType()));
  FormField barcodeField = formField(p.more, "item-barcode", optionalLabel(texts, texts.ifBarcode()), p.barcode);
  p.makeBarcode = ui::pickerButton(qtext(texts.generateBarcode()), "text", "item-make-barcode", barcodeField.holder);
  barcodeField.row->addWidget(p.makeBarcode);
  more->addWidget(barcodeField.holder);
  // Listens to textChanged and not textEdited, because the code may also be set by the button
  // below, by the constructor or by showValues(). The visibility of that button and of the sticker
  // button depends on it each time.
  connect(p.barcode, &QLineEdit::textChanged, this, [this] { refresh(); });
  // Enter from a scanner ends the code; it must not save the form.
  connect(p.barcode, &QLineEdit::returnPressed, this, [] {});
  // Writing the new code into the field runs refresh() through textChanged, which hides this
  // button. If the repository throws, the error is shown and the field stays as it was.
  connect(p.makeBarcode, &QPushButton::clicked, this, [this] {
    try {
      parts_->barcode->setText(qtext(parts_->context.graph.repository()->items().nextInStoreBarcode()));
    } catch (...) {
      ui::showError(this, parts_->texts(), std::current_exception());
    }
  });
  p.lowStockEdit = quantityEdit("item-low-stock");
  p.lowStock = formField(p.more, "item-low-stock", optionalLabel(texts, texts.lowStockLevel()), p.lowStockEdit);
  p.lowStockSuffix = suffixLabel({}, "item-low-stock-suffix", p.lowStock.holder);
  p.lowStock.row->addWidget(p.lowStockSuffix);
  auto* lowHint =
      ui::plainLabel(texts.lowStockHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}, p.lowStock.holder);
  p.lowStock.holder->layout()->addWidget(lowHint);
  more->addWidget(p.lowStock.holder);
  fields->addWidget(p.more);

  // 16. Save.
  p.saveButton = ui::pickerButton(qtext(texts.save()), nullptr, "item-save", p.body);
  fields->addWidget(p.saveButton, 0, Qt::AlignRight);
  connect(p.saveButton, &QPushButton::clicked, this, [this] { app::detached(save(), ui::reportUnhandled); });

  // The tax rates: "No GST", then the active ones (the item's own rate is added when it is read).
  p.gstRate->addItem(qtext(texts.noGst()), QString());
  // A copy, so the order in facts is left alone. The stable sort keeps rates of equal size in the
  // order in which they were read.
  auto rates = p.facts.taxRates;
  std::stable_sort(rates.begin(), rates.end(),
                   [](const data::local::TaxRate& a, const data::local::TaxRate& b) { return a.rateBp < b.rateBp; });
  for (const auto& r : rates) {
    if (r.isActive) p.gstRate->addItem(qtext(r.label), qtext(r.id));
  }
  // The containers offered: every other returnable item, from the shop's
  // one shared item list (the HSN suggestions watch it too), not a read of its own.
  if (p.on("containers")) {
    try {
      p.shopItems = p.context.graph.views().items("");
      if (const auto& rows = p.shopItems->value().value()) {
        for (const auto& row : *rows) {
          // An item cannot be its own container, so the one being edited is left out. A new item
          // has no id to compare yet.
          if (row.item.returnable && row.item.id != p.itemId.value_or("")) {
            p.container->addItem(qtext(row.item.name), qtext(row.item.id));
          }
        }
      }
    } catch (const app::NoBusinessOpen&) {
      // None to offer.
    }
  }
  const auto active = p.settings().activeFields();
  for (const auto& field : active) {
    // Slots count from 1 and the arrays from 0, so slot 3 is index 2, the field "item-custom-3". A
    // slot outside 1 to 6 is skipped because at() would throw.
    if (field.slot < 1 || field.slot > 6) continue;
    p.customBlocks.at(static_cast<std::size_t>(field.slot - 1)).caption->setText(optionalLabel(texts, core::trim(field.name)));
    p.customEdits.at(static_cast<std::size_t>(field.slot - 1))->setAccessibleName(qtext(field.name));
  }
}

// Appends one empty row, numbered by the count so far: the first row's number field is
// "item-batch-number-0", the second's "item-batch-number-1". This number is part of the names by
// which save() finds a field and its error label.
void ItemFormScreen::addBatchRow() {
  Parts& p = *parts_;
  const l10n::ItemsTexts& texts = p.texts();
  const QString at = QString::number(p.batchEdits.size());
  auto* row = new QWidget(p.batchRows);
  row->setObjectName("item-batch-" + at);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  // gather() and retranslate() read this array by position, so number, expiry and quantity must
  // keep their places. The expiry takes five characters, as long as the sample "03/27".
  std::array<QLineEdit*, 3> edits{lineEdit("item-batch-number-" + at), lineEdit("item-batch-expiry-" + at, 5),
                                  quantityEdit("item-batch-qty-" + at)};
  edits[1]->setPlaceholderText("03/27");
  line->addWidget(formField(row, edits[0]->objectName(), qtext(texts.ifBatch()), edits[0]).holder, 1, Qt::AlignTop);
  line->addWidget(formField(row, edits[1]->objectName(), qtext(texts.expiryMonth()), edits[1]).holder, 1, Qt::AlignTop);
  FormField qty = formField(row, edits[2]->objectName(), qtext(texts.openingStock()), edits[2]);
  // The suffix is named after its field, as in "item-batch-qty-0-suffix", because pickUnits()
  // finds it by that name when the base unit changes.
  qty.row->addWidget(suffixLabel(qtext(p.values.units.base), edits[2]->objectName() + "-suffix", qty.holder));
  line->addWidget(qty.holder, 1, Qt::AlignTop);
  p.batchRows->layout()->addWidget(row);
  p.batchEdits.push_back(edits);
  // A child added under a parent already on screen does not appear at once; it is shown here so
  // that the focus below can go to it.
  row->show();
  // The first row comes from ticking the box, and the focus stays there. Later rows take it, ready
  // for typing.
  if (p.batchEdits.size() > 1) edits[0]->setFocus();
}

// Brings visibility, enabled state, captions and unit suffixes in line with the typed text, the
// settings and the rights. It may run at any time after build() and as often as needed, since it
// reads through gather() and changes nothing in p.values. The one input it can discard is the
// mixed count, when its levels change.
void ItemFormScreen::refresh() {
  Parts& p = *parts_;
  const l10n::ItemsTexts& texts = p.texts();
  const bool edit = p.mayEdit();
  // The save button lies inside the body, so hiding that takes it away too; save() tests the same
  // flag.
  if (p.missing) {
    p.notFound->show();
    p.body->hide();
    return;
  }
  p.notFound->hide();
  p.body->show();
  p.title->setText(qtext(p.isNew() ? texts.addItem() : texts.editItem()));
  p.remove->setVisible(!p.isNew() && canDeleteProducts(p.context.graph));
  p.remove->setToolTip(qtext(texts.delete_()));
  p.remove->setAccessibleName(p.remove->toolTip());
  // values is the form as typed at this moment, while p.values has text from the last read or
  // rebuild. Units, levels and the opening date are current in both, so those may be taken from
  // p.values below.
  const ItemFormValues values = p.gather();
  const bool service = isService(values);
  const bool product = !service;
  const auto levels = priceLevels(p.values.units);
  const bool manyLevels = levels.size() > 1;
  const QString baseUnit = qtext(p.values.units.base);

  // An item that already is a service keeps the switch visible even with the setting off, so its
  // kind can still be seen and changed.
  p.kind->setVisible(p.on("services") || service);
  p.kind->setEnabled(edit);
  p.description.holder->setVisible(p.on("description"));
  const auto active = p.settings().activeFields();
  for (std::size_t i = 0; i < p.customBlocks.size(); ++i) {
    const bool used = std::any_of(active.begin(), active.end(),
                                  [&](const auto& field) { return field.slot == static_cast<int>(i + 1); });
    p.customBlocks.at(i).holder->setVisible(used);
  }

  // Prices, their levels and tax choices.
  const bool mrpOn = p.on("mrp");
  const bool saleWorked = values.saleFromMrp && mrpOn;
  // Hides the input alone. Caption and prefix stay, and the worked price appears in the input's
  // place.
  p.priceEdits[0]->setVisible(!saleWorked);
  p.saleWorked->setVisible(saleWorked);
  if (saleWorked) {
    // Has no value while there is nothing to work from, and a dash is shown then. Otherwise the
    // amount is converted to the chosen level in the same way as a stored price.
    const auto worked = salePriceOf(values);
    p.saleWorked->setText(worked ? qtext(priceAtLevel(*worked, levelSize(levels, p.values.levels[0]),
                                                      p.values.units.baseSizeMilli()))
                                 : QString("-"));
  }
  p.mrpHolder->setVisible(mrpOn);
  p.saleOffBlock->setVisible(saleWorked);
  p.saleFromMrp->setEnabled(edit);
  p.aboveMrp->setVisible(mrpOn && aboveMrp(values, p.facts.taxRates));
  p.discountHolder->setVisible(p.on("sale_discount"));
  const bool wholesaleOn = p.on("wholesale");
  const bool wholesaleWorked = values.wholesaleFromMrp && mrpOn;
  p.wholesaleHolder->setVisible(wholesaleOn);
  // Here the whole block goes, caption included, because the percentage block beside it replaces
  // it.
  p.priceEdits[2]->parentWidget()->setVisible(!wholesaleWorked);
  p.wholesaleOffBlock->setVisible(wholesaleWorked);
  p.wholesaleFromMrp->setVisible(mrpOn);
  p.wholesaleFromMrp->setEnabled(edit);
  p.wholesaleFromSuffix->setText(baseUnit);
  p.purchaseHolder->setVisible(p.on("purchase_price") && p.facts.seesCost);
  for (std::size_t k = 0; k < 4; ++k) {
    QComboBox* box = p.levelBoxes[k];
    // With a single level there is nothing to choose. A wholesale price worked from the MRP shows
    // no amount of its own, so its chooser goes too, whereas the sale price keeps its chooser
    // because the worked amount is shown at that level.
    const bool shows = manyLevels && !(k == 2 && wholesaleWorked);
    box->setVisible(shows);
    box->setEnabled(edit);
    // The MRP has no tax chooser, so with a single level its extras column disappears altogether.
    p.extras[k]->setVisible(shows || p.taxBoxes[k] != nullptr);
    QStringList entries;
    for (const auto& level : levels) entries << qtext("/ " + level.unit);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
    // refresh() runs on each key press, so the list is refilled only when its entries differ, for
    // example after other units were picked.
    if (shown != entries) {
      box->clear();
      box->addItems(entries);
    }
    // A remembered level may lie beyond the levels of this item, so the index goes through
    // clampLevel(). p.values.levels keeps the level as it was set.
    box->setCurrentIndex(clampLevel(levels, p.values.levels.at(k)));
  }

  // Units.
  p.unitsSummary->setText(qtext(display::unitsSummary(p.values.units, texts)));
  p.unitsFixedHint->setVisible(p.facts.unitsFixed);
  p.selectUnit->setEnabled(edit && !p.facts.unitsFixed);

  // Tax.
  p.gstHint->setVisible(!p.regularGst);
  p.hsnBlock.holder->setVisible(p.facts.asksHsn);
  p.hsnBlock.caption->setText(optionalLabel(texts, service ? texts.sacCode() : texts.hsn()));
  // Suggestions are offered while the code is blank. Their inputs are passed on only then, so a
  // hidden list is not given each letter of the name.
  const bool suggest = p.facts.asksHsn && core::trim(values.hsn).empty();
  p.suggestions->setVisible(suggest);
  if (suggest) p.suggestions->setInputs(values.name, service, p.storedName);

  // Stock.
  p.stockSection->setVisible(product);
  const bool tracked = values.trackStock;
  // Batches already in use keep their switch visible after the setting was turned off; otherwise
  // it could no longer be unticked. The same goes for serials and the model number below.
  p.batchesBlock->setVisible(tracked && (p.on("batches") || values.trackBatches));
  p.trackBatches->setEnabled(edit);
  p.serialsBlock->setVisible(tracked && (p.on("serials") || values.trackSerials));
  p.trackSerials->setEnabled(edit);
  p.modelNo.holder->setVisible(p.on("serials") || values.trackSerials || !core::trim(values.modelNo).empty());
  // The fields inside are brought up to date only while the block shows. Whatever makes it appear
  // has to run refresh(), which then fills them in.
  const bool opens = opensStock(values, p.facts);
  p.opening->setVisible(opens);
  if (opens) {
    const bool serials = serialsOpening(values);
    p.openingSerials.holder->setVisible(serials);
    p.batchRows->setVisible(values.trackBatches);
    p.addBatch->setVisible(values.trackBatches);
    // The mixed count is made anew only when its levels change.
    const auto counts = domain::units::countLevelsOf(openingUnits(p.values.units), p.values.units.stockUnit(),
                                                     p.settings().conversions(), p.settings().units());
    std::string key;
    // A level "box" of size 12000 and a level "pc" of size 1000 give "box=12000;pc=1000;". A
    // changed name, size or order gives another key.
    for (const auto& level : counts) key += level.unit + "=" + std::to_string(level.sizeMilli) + ";";
    // Deleting the count throws away what was typed in it. Without this test that would happen on
    // each refresh(), and so while typing in other fields.
    if (key != p.mixedKey) {
      p.mixedKey = key;
      delete p.mixed;
      p.mixed = nullptr;
      if (counts.size() >= 2) {
        p.mixed = new MixedQty(counts, 0, "item-opening-stock", false, p.mixedHolder);
        // Index 1 puts the count between its caption and its error label.
        static_cast<QVBoxLayout*>(p.mixedHolder->layout())->insertWidget(1, p.mixed, 0, Qt::AlignLeft);
      }
    }
    // Batches carry a quantity in each row, and serials are entered as a list, so neither uses the
    // single quantity.
    const bool single = !values.trackBatches && !serials;
    p.openingStock.holder->setVisible(single && p.mixed == nullptr);
    p.mixedHolder->setVisible(single && p.mixed != nullptr);
    p.openingStockSuffix->setText(baseUnit);
    p.openingCost.holder->setVisible(p.facts.seesCost);
    p.openingCost.caption->setText(qtext(texts.openingCost(p.values.units.base)));
    p.openingGodown.holder->setVisible(p.godown->offersGodowns());
    // The day in the language's own "yMMMd" form.
    const QDate date = QDate::fromString(qtext(p.values.openingDate), Qt::ISODate);
    // A new formatter is needed on the first run and after a change of locale.
    if (!p.dates || p.datesLocale != texts.localeName()) {
      p.dates = std::make_unique<l10n::DateTexts>(texts.localeName());
      p.datesLocale = texts.localeName();
    }
    const std::chrono::year_month_day day{std::chrono::year(date.year()),
                                          std::chrono::month(static_cast<unsigned>(date.month())),
                                          std::chrono::day(static_cast<unsigned>(date.day()))};
    p.openingDate->setText(qtext(texts.asOfDate(p.dates->format(l10n::DatePattern::yearMonthDay, day))));
  }
  // Adjusting works on a stored item, so a new one does not show it. A service has no such button
  // either, because the whole stock section is hidden for it.
  p.adjust->setVisible(!p.isNew() && tracked && holdsRight(p.context.graph.editRights(), "stock"));

  p.location.holder->setVisible(p.on("location"));
  p.moreButton->setVisible(!p.moreOpen);
  p.more->setVisible(p.moreOpen);
  p.drugBlock.holder->setVisible(p.on("medicines"));
  p.containerBlock->setVisible(p.on("containers"));
  // An item that is itself a returnable container is not asked which container it goes out in.
  p.containerField.holder->setVisible(!values.returnable);
  p.makeBarcode->setVisible(core::trim(values.barcode).empty());
  // The sticker is printed from the stored row, so a new item has no button for it.
  p.sticker->setVisible(!p.isNew() && !core::trim(values.barcode).empty());
  p.lowStock.holder->setVisible(tracked && product);
  p.lowStockSuffix->setText(baseUnit);

  p.saveButton->setVisible(edit);
  p.saveButton->setEnabled(!p.saving);
  relayout();
}

// Chooses between side by side and stacked rows from the present width, without moving any widget
// to another layout. refresh() ends with it, as do resizes, so it must not depend on which of the
// two came first.
void ItemFormScreen::relayout() {
  Parts& p = *parts_;
  const bool wide = width() >= kFormWideFrom;
  p.wide = wide;
  for (std::size_t k = 0; k < 4; ++k) {
    p.priceRows[k]->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    p.extrasGaps[k]->setVisible(wide);
    if (wide) {
      p.levelBoxes[k]->setFixedWidth(kLevelWidth);
      if (p.taxBoxes[k] != nullptr) p.taxBoxes[k]->setFixedWidth(kTaxChoiceWidth);
    } else {
      // setFixedWidth() sets the minimum and the maximum alike, so both are released here;
      // otherwise a stacked chooser would stay 120 pixels wide.
      p.levelBoxes[k]->setMinimumWidth(0);
      p.levelBoxes[k]->setMaximumWidth(QWIDGETSIZE_MAX);
      if (p.taxBoxes[k] != nullptr) {
        p.taxBoxes[k]->setMinimumWidth(0);
        p.taxBoxes[k]->setMaximumWidth(QWIDGETSIZE_MAX);
      }
    }
  }
  p.openingRow->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void ItemFormScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

// The first show starts the reads and later ones do nothing more than the base class. The focus
// goes to the name at once for a new item; for an existing one load() sets it after the read.
void ItemFormScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (parts_->loadStarted) return;
  parts_->loadStarted = true;
  load();
  if (parts_->isNew()) parts_->name->setFocus();
  // After the reads that load queued: the form as it opened, before any typing.
  QTimer::singleShot(0, this, [self = QPointer<ItemFormScreen>(this)] {
    // A name or barcode passed to the constructor is already in the fields and so belongs to this
    // state: opening the form with one and leaving again asks nothing.
    if (self) self->parts_->started = self->parts_->gather();
  });
}

// Tells whether the page may be left, and asks if typed text would be lost. What counts as changed
// is the whole of gather() against the state at opening, so a text typed and then taken back is no
// change.
QCoro::Task<bool> ItemFormScreen::mayLeave() {
  Parts& p = *parts_;
  // A second attempt to leave while the question is open is refused, so a second question does not
  // open on top of the first.
  if (p.asking) co_return false;
  // Nothing to ask during a save, before the opening state was taken, for an item that was not
  // found, or when nothing differs.
  if (p.saving || !p.started || p.missing || p.gather() == *p.started) co_return true;
  QPointer<ItemFormScreen> self(this);
  const l10n::ItemsTexts& texts = p.texts();
  p.asking = true;
  auto asking = ui::askLeaving(this, {.key = "item-leave",
                                      .title = qtext(texts.leavePartyTitle()),
                                      .body = qtext(texts.leaveItemBody()),
                                      .keep = qtext(texts.keepEditing()),
                                      .leave = qtext(texts.leave())});
  const bool yes = co_await std::move(asking);
  // The form can be destroyed while the question is open. p would dangle then, so everything after
  // the wait goes through self.
  if (!self) co_return false;
  self->parts_->asking = false;
  co_return yes;
}

// Three reads that may finish in any order: prices show under whatever
// level is set when the item arrives, so the order makes no difference.
void ItemFormScreen::load() {
  // Each read is queued with a timer of its own, so showEvent() returns before the first one
  // begins. The form may be gone by then, which is why each handler tests self.
  QPointer<ItemFormScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    Parts& p = *self->parts_;
    for (std::size_t k = 0; k < priceKinds.size(); ++k) {
      const auto stored = p.context.preferences.value("price_level." + std::string(priceKindName(priceKinds[k])));
      if (!stored) continue;
      try {
        // stoi() reads leading digits, so "2x" counts as 2. It throws for a text without a number
        // and for one too large for an int, and both are caught below.
        const int level = std::stoi(*stored);
        p.remembered.at(k) = level;
        // The value was just read from the preferences, so it is not written back. setLevel() also
        // converts any price already in the field.
        self->setLevel(static_cast<int>(k), level, false);
      } catch (const std::exception&) {
        // Not a number: left as it is.
      }
    }
  });
  if (parts_->isNew()) return;
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    Parts& p = *self->parts_;
    // Stays empty when the read throws, so a failed read shows its error and then ends in the
    // not-found state like an unknown id.
    std::optional<data::repositories::ItemStock> found;
    try {
      found = app::runOnce(p.context.graph.queries().items().item(*p.itemId));
    } catch (...) {
      ui::showError(self, p.texts(), std::current_exception());
    }
    // An id without a live item is never turned into a new one.
    if (!found || found->item.deletedAt) {
      p.missing = true;
      self->refresh();
      return;
    }
    const data::local::Item& item = found->item;
    p.facts.loaded = item;
    p.storedName = item.name;
    // gather() hands over the levels set so far, so a level that was read first is kept for
    // showing this item's prices.
    p.values = valuesOf(item, p.gather());
    self->showValues();
    // Opens the further details when the item has a category, a barcode or a low stock level, so
    // that these are seen without a press.
    p.moreOpen = item.category || item.barcode || item.lowStockMilli;
    self->refresh();
    p.name->setFocus();
  });
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    Parts& p = *self->parts_;
    try {
      // Once stock has been moved the units can no longer be picked: refresh() disables the button
      // and shows the hint.
      p.facts.unitsFixed = p.context.graph.repository()->items().hasStockMovements(*p.itemId);
      self->refresh();
    } catch (...) {
      // Unanswered: the units stay as they are.
    }
  });
}

// Writes what the form holds into its fields (after a read, or a rebuild in another language).
void ItemFormScreen::showValues() {
  // Opening stock, cost, serials, batch rows and the place are not written here; retranslate()
  // restores them itself. Prices are written as the texts in values, so those must already suit
  // the levels set there.
  Parts& p = *parts_;
  p.kind->setValue(qtext(p.values.kind));
  p.name->setText(qtext(p.values.name));
  p.descriptionEdit->setText(qtext(p.values.description));
  for (std::size_t i = 0; i < p.customEdits.size(); ++i) p.customEdits.at(i)->setText(qtext(p.values.custom.at(i)));
  p.priceEdits[0]->setText(qtext(p.values.salePrice));
  p.priceEdits[1]->setText(qtext(p.values.mrp));
  p.priceEdits[2]->setText(qtext(p.values.wholesalePrice));
  p.priceEdits[3]->setText(qtext(p.values.purchasePrice));
  // Changing a check box runs refresh() while the fields further down still hold their old text.
  // That does no harm to the values, since refresh() does not write to them, and both callers run
  // it again at the end.
  p.saleFromMrp->setChecked(p.values.saleFromMrp);
  p.saleOffMrp->setText(qtext(p.values.saleOffMrp));
  p.wholesaleFromMrp->setChecked(p.values.wholesaleFromMrp);
  p.wholesaleOffMrp->setText(qtext(p.values.wholesaleOffMrp));
  p.discountKind->setValue(qtext(p.values.saleDiscountKind));
  p.discount->setText(qtext(p.values.saleDiscount));
  p.wholesaleFrom->setText(qtext(p.values.wholesaleFrom));
  Parts::setTax(p.taxBoxes[0], p.values.saleIncludesTax);
  Parts::setTax(p.taxBoxes[2], p.values.wholesaleIncludesTax);
  Parts::setTax(p.taxBoxes[3], p.values.purchaseIncludesTax);
  // Both branches convert to a temporary optional, which the const reference keeps alive to the
  // end of the function.
  const auto& own = p.facts.loaded ? p.facts.loaded->taxRateId : std::nullopt;
  if (own && p.gstRate->findData(qtext(*own)) < 0) {
    // An inactive rate stays selectable for the item that uses it.
    for (const auto& r : p.facts.taxRates) {
      if (r.id == *own) p.gstRate->addItem(qtext(r.label), qtext(r.id));
    }
  }
  // Has to follow the block above. With the rate missing from the list, setData() would fall back
  // to "No GST", and the next save would take the rate off the item.
  Parts::setData(p.gstRate, p.values.taxRateId);
  p.hsn->setText(qtext(p.values.hsn));
  p.trackStock->setChecked(p.values.trackStock);
  {
    // The toggled handler adds a first row when there are none. During a rebuild retranslate()
    // adds the rows itself, so two typed rows would come back as three without the blocker.
    const QSignalBlocker quiet(p.trackBatches);
    p.trackBatches->setChecked(p.values.trackBatches);
  }
  p.trackSerials->setChecked(p.values.trackSerials);
  p.modelNoEdit->setText(qtext(p.values.modelNo));
  p.locationEdit->setText(qtext(p.values.location));
  p.category->edit()->setText(qtext(p.values.category));
  Parts::setData(p.drug, p.values.drugSchedule);
  p.returnable->setChecked(p.values.returnable);
  Parts::setData(p.container, p.values.containerItemId);
  p.warranty->setText(qtext(p.values.warranty));
  p.serviceDays->setText(qtext(p.values.serviceDays));
  p.brand->edit()->setText(qtext(p.values.brand));
  p.barcode->setText(qtext(p.values.barcode));
  p.lowStockEdit->setText(qtext(p.values.lowStock));
}

// The whole form again in the language now chosen, with everything typed kept.
void ItemFormScreen::retranslate() {
  Parts& p = *parts_;
  // Everything typed must be taken before the widgets are deleted below.
  p.values = p.gather();
  const std::size_t rows = p.batchEdits.size();
  const std::vector<std::string> mixedTexts = p.values.openingMixed;
  // Focus and whether the place was picked by hand are in no value, so they are noted separately
  // before the delete.
  const bool focused = p.name->hasFocus();
  const bool godownPicked = p.godown->picked();
  delete p.scroll;  // with every field
  // Without this build() could not set its new outer layout, as the widget would still have the
  // old one.
  delete layout();
  // These pointers now point at deleted fields. They are cleared before showValues(), whose check
  // boxes run refresh() and so gather(), which would read them.
  p.batchEdits.clear();
  p.mixed = nullptr;
  // The levels have not changed, so with the old key refresh() would see no reason to make the
  // mixed count again and would show the plain field instead.
  p.mixedKey.clear();
  build();
  showValues();
  // gather() stored one entry for each row, so at(i) matches the row just added at the end.
  for (std::size_t i = 0; i < rows; ++i) {
    addBatchRow();
    const BatchRowText& typed = p.values.batches.at(i);
    p.batchEdits.at(i)[0]->setText(qtext(typed.number));
    p.batchEdits.at(i)[1]->setText(qtext(typed.expiry));
    p.batchEdits.at(i)[2]->setText(qtext(typed.qty));
  }
  p.serialsEdit->setPlainText(qtext(p.values.openingSerials));
  p.openingStockEdit->setText(qtext(p.values.openingStock));
  p.openingCostEdit->setText(qtext(p.values.openingCost));
  // A place left to the counter godown keeps following it.
  if (godownPicked) p.godown->setPlace(p.values.openingGodownId);
  // Makes the mixed count for the restored units, so its texts can be written only after this.
  refresh();
  // The old texts are put back only when there is one for each level.
  if (p.mixed != nullptr && p.mixed->levels().size() == mixedTexts.size()) {
    for (std::size_t i = 0; i < mixedTexts.size(); ++i) p.mixed->field(i)->setText(qtext(mixedTexts[i]));
  }
  if (focused) p.name->setFocus();
}

void ItemFormScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // scroll is null until build() has run, so an event that arrives earlier does not start a
  // rebuild.
  if (event->type() == QEvent::LanguageChange && parts_->scroll != nullptr) retranslate();
}

// Changes the unit that one price is quoted in and rewrites the amount to match. With a box of 12
// pieces, 120 typed under "/ box" is 10 for a piece, so choosing "/ pc" shows 10. remember tells
// whether the choice also becomes the default for later forms.
void ItemFormScreen::setLevel(int kind, int level, bool remember) {
  Parts& p = *parts_;
  const auto k = static_cast<std::size_t>(kind);
  // Has to come before the level changes: read under the new level, the 120 for a box would count
  // as 120 for a piece.
  const auto stored = typedBase(p.gather(), priceKinds.at(k));
  p.values.levels.at(k) = level;
  // A field without a readable amount keeps its text, whatever it is, and only the level changes.
  if (stored) p.showPrice(k, stored);
  if (remember) {
    // Stored by price kind and not by item, so the next form opened starts at this level.
    p.context.preferences.setValue("price_level." + std::string(priceKindName(priceKinds.at(k))),
                                   std::to_string(level));
  }
  refresh();
}

void ItemFormScreen::pickUnits() {
  QPointer<ItemFormScreen> self(this);
  // The lambda captures nothing and gets self as an argument on purpose: an argument is copied
  // into the coroutine's frame, while a capture would live in the lambda object, which is gone
  // once this statement ends.
  app::detached(
      [](QPointer<ItemFormScreen> self) -> QCoro::Task<> {
        Parts& p = *self->parts_;
        QCoro::Task<std::optional<domain::units::ProductUnits>> picking =
            pickers::showUnitPicker(self, p.context, p.values.units, p.settings());
        const auto units = co_await picking;
        // Either the form was closed during the wait or no units were chosen; in both cases
        // nothing is changed.
        if (!self || !units) co_return;
        Parts& q = *self->parts_;
        // Every price keeps its amount per base unit, shown under the remembered level.
        std::array<std::optional<std::int64_t>, 4> stored{};
        // The amounts are worked out from the old units and levels, so this has to come before
        // units is replaced. A price of 120 for a box of 12 thus stays 10 for a piece, whatever
        // units follow.
        const ItemFormValues before = q.gather();
        for (std::size_t k = 0; k < 4; ++k) stored.at(k) = typedBase(before, priceKinds.at(k));
        q.values.units = *units;
        for (std::size_t k = 0; k < 4; ++k) {
          // The old level index would mean nothing among the new units, so it goes back to the one
          // read from the preferences, or to 0.
          q.values.levels.at(k) = q.remembered.at(k).value_or(0);
          if (stored.at(k)) q.showPrice(k, stored.at(k));
        }
        // refresh() renews the other unit suffixes but not those in the batch rows, so they are
        // found by name and changed here.
        for (const auto& row : q.batchEdits) {
          if (auto* suffix = row[2]->parentWidget()->findChild<QLabel*>(row[2]->objectName() + "-suffix"))
            suffix->setText(qtext(units->base));
        }
        self->refresh();
      }(self),
      ui::reportUnhandled);
}

// Starts the search from the name and kind as they stand in the form, saved or not. The code found
// is set from code, which emits no textEdited, so refresh() is called by hand and then hides the
// suggestions.
void ItemFormScreen::findHsn() {
  QPointer<ItemFormScreen> self(this);
  app::detached(
      [](QPointer<ItemFormScreen> self) -> QCoro::Task<> {
        Parts& p = *self->parts_;
        QCoro::Task<std::optional<std::string>> finding =
            showHsnSearch(self, p.context, p.name->text().toStdString(), p.service());
        const auto code = co_await finding;
        if (!self || !code) co_return;
        self->parts_->hsn->setText(qtext(*code));
        self->refresh();
      }(self),
      ui::reportUnhandled);
}

void ItemFormScreen::adjustStock() {
  Parts& p = *parts_;
  // The button can show before the item has been read, because it goes by the id alone; a press
  // that early does nothing.
  if (!p.facts.loaded) return;
  app::detached(showAdjustStock(this, p.context, p.facts.loaded, *p.itemId, p.values.units.stockUnit()),
                ui::reportUnhandled);
}

void ItemFormScreen::chooseOpeningDate() {
  Parts& p = *parts_;
  auto* calendar = new QCalendarWidget(this);
  calendar->setObjectName("item-opening-calendar");
  // As a popup the calendar closes on a click outside it, which leaves the date unchanged, and it
  // deletes itself on closing.
  calendar->setWindowFlags(Qt::Popup);
  calendar->setAttribute(Qt::WA_DeleteOnClose);
  // The last day offered is today by the context's clock, so no opening date in the future can be
  // picked.
  calendar->setDateRange(QDate(2020, 1, 1),
                         QDate::fromString(qtext(core::BusinessDate::today(p.context.clock)), Qt::ISODate));
  calendar->setSelectedDate(QDate::fromString(qtext(p.values.openingDate), Qt::ISODate));
  // activated comes with a double click or Enter. A single click merely selects a day, so looking
  // around does not change the date.
  connect(calendar, &QCalendarWidget::activated, this, [this, calendar](QDate chosen) {
    parts_->values.openingDate = chosen.toString(Qt::ISODate).toStdString();
    calendar->close();
    refresh();
    parts_->openingDate->setFocus();
  });
  // A popup is a window of its own and is placed in screen coordinates, here right below the
  // button.
  calendar->move(p.openingDate->mapToGlobal(QPoint(0, p.openingDate->height())));
  calendar->show();
  calendar->setFocus();
}

// Checks the form, writes the item, then the conversion rules learnt from its units, and leaves
// the page last. The item and the rules are written by separate calls, so a failure between them
// leaves the item stored; the form then goes on as an edit of it.
QCoro::Task<> ItemFormScreen::save() {
  Parts& p = *parts_;
  // Covers a second press and calls that do not come from the button, which is hidden or disabled
  // in these cases.
  if (p.saving || p.missing || !p.mayEdit()) co_return;
  const l10n::ItemsTexts& texts = p.texts();
  const ItemFormValues values = p.gather();
  // Taken again so that the check below goes by the settings as they are now.
  p.facts.settings = p.context.graph.views().productSettings();
  const ItemFormFacts facts = p.factsNow();

  // Every field's message under it; the first one gets the focus.
  const FieldProblems problems = checkFields(texts, values, facts);
  // Visits each error label and not just the fields with a problem, so a message from an earlier
  // try disappears once its field is in order.
  for (QLabel* label : findChildren<QLabel*>()) {
    if (!label->objectName().endsWith("-error")) continue;
    // Cuts the six characters of "-error": "item-mrp-error" becomes "item-mrp", the key used in
    // problems.
    std::string field = label->objectName().chopped(6).toStdString();
    // The mixed count has no key of its own; its label takes the message for the opening stock.
    const auto found = problems.find(field == "item-opening-mixed" ? "item-opening-stock" : field);
    const bool mixedLabel = field == "item-opening-mixed";
    if (mixedLabel && p.mixed == nullptr) continue;
    // With a mixed count on screen the plain field is hidden. Its note is cleared, and the message
    // appears under the count.
    if (field == "item-opening-stock" && p.mixed != nullptr) {
      ui::showNote(label, std::nullopt);
      continue;
    }
    ui::showNote(label, found == problems.end() ? std::nullopt : std::optional<std::string>(found->second));
  }
  if (!problems.empty()) {
    const std::string first = problems.begin()->first;
    QWidget* field = findChild<QWidget*>(qtext(first));
    // The lookup by name would give the plain field, which is hidden while a mixed count is in
    // use, so the focus goes to the count's first level.
    if (first == "item-opening-stock" && p.mixed != nullptr) field = p.mixed->field(0);
    if (field != nullptr) field->setFocus();
    // Shown in the message bar as well: with batches or serials the opening stock field is hidden,
    // and so is the note under it.
    if (first == "item-opening-stock") ui::showMessage(this, texts, qtext(problems.begin()->second));
    co_return;
  }

  // Set before refresh(), which disables the save button by this flag.
  p.saving = true;
  refresh();
  QPointer<ItemFormScreen> self(this);
  try {
    auto books = p.context.graph.repository();
    if (p.isNew()) {
      const std::string id = books->items().addItem(newItemOf(values, facts));
      // From here the form edits what it made: a second press never makes the item twice.
      p.createdId = id;
      p.itemId = id;
      // The stored row is read back so that loaded is filled before the next step can fail; the
      // handler below rebuilds the values from it.
      if (auto made = app::runOnce(p.context.graph.queries().items().item(id))) {
        p.facts.loaded = made->item;
        p.storedName = made->item.name;
      }
    } else {
      books->items().updateItem(*p.itemId, itemChangesOf(values, facts));
    }
    // The rules are part of the shop's settings and need that right. Without it the item is saved
    // all the same and the rules are left alone.
    if (holdsRight(p.context.graph.editRights(), "settings")) {
      // Read again now: a rule saved meanwhile stays.
      const auto& current = p.context.graph.views().productSettings().conversions();
      // Without a result there is nothing new to store, and the settings are not written.
      if (auto rules = learntConversions(values.units, current))
        books->settings().saveProductSettings({.conversions = *rules});
    }
  } catch (...) {
    if (self) {
      self->parts_->saving = false;
      if (self->parts_->facts.loaded) {
        // Made but a later step failed: the form now edits it.
        self->parts_->values = valuesOf(*self->parts_->facts.loaded, self->parts_->gather());
      }
      self->refresh();
      ui::showError(self, texts, std::current_exception());
    }
    co_return;
  }
  if (!self) co_return;
  p.saving = false;
  // createdId and not itemId: an edited item gives nothing here, while an item made by an earlier
  // press whose later step failed is still handed on as new.
  const std::optional<std::string> result = p.createdId;
  if (p.onSaved) p.onSaved(result);
  // An empty text stands for an edited item; newItemIdFrom() takes it as no new id.
  emit saved(result ? qtext(*result) : QString());
  // A page that pushed the form for a new product (a bill row) takes its id;
  // nobody waiting, it is a plain back.
  if (result) {
    p.context.router().handBack(*result);
  } else {
    p.context.router().back();
  }
}

// The item as saved, its row in the item list; none for a new item, one
// deleted meanwhile, or a failed read (shown).
std::optional<data::repositories::ItemStock> ItemFormScreen::savedRow() {
  Parts& p = *parts_;
  if (p.isNew()) return std::nullopt;
  std::optional<data::repositories::ItemStock> found;
  try {
    found = app::runOnce(p.context.graph.queries().items().item(*p.itemId));
  } catch (...) {
    ui::showError(this, p.texts(), std::current_exception());
    return std::nullopt;
  }
  if (!found || found->item.deletedAt) return std::nullopt;
  return found;
}

// Prints from the row read again from storage, not from what is typed, so changes not yet saved
// are not on the sticker.
QCoro::Task<> ItemFormScreen::printSticker() {
  std::optional<data::repositories::ItemStock> found = savedRow();
  if (!found) co_return;
  QCoro::Task<void> showing = showStickerDialog(this, parts_->context, {std::move(*found)});
  co_await showing;
}

QCoro::Task<> ItemFormScreen::deleteItem() {
  Parts& p = *parts_;
  // Gone meanwhile: nothing left to delete here.
  const std::optional<data::repositories::ItemStock> found = savedRow();
  if (!found) co_return;
  QPointer<ItemFormScreen> self(this);
  app::PageContext& context = p.context;
  std::vector<data::local::Item> products{found->item};
  // Nothing happens here when the answer is false. After a deletion the list is opened, provided
  // the form still exists after the wait.
  const bool deleted = co_await deleteProducts(this, context, std::move(products));
  if (deleted && self) context.router().go("/items");
}

// Waits until the form reports a save or is destroyed, whichever comes first, and gives the id of
// the item made, or nothing. The result and the promise are shared with the handlers, which may
// still be called after this coroutine has ended.
QCoro::Task<std::optional<std::string>> newItemIdFrom(ItemFormScreen* form) {
  auto result = std::make_shared<std::optional<std::string>>();
  auto ended = std::make_shared<QPromise<void>>();
  // A promise has to be started before it can be finished.
  ended->start();
  QFuture<void> over = ended->future();
  const auto finish = [ended] {
    // A saved form is usually closed right after, which brings a second call through destroyed;
    // the promise is finished just once.
    if (!ended->future().isFinished()) ended->finish();
  };
  QObject::connect(form, &ItemFormScreen::saved, form, [result, finish](const QString& id) {
    // An edit reports an empty id, so the wait ends with no result.
    if (!id.isEmpty()) *result = id.toStdString();
    finish();
  });
  // A form closed without saving ends the wait too; otherwise the caller would wait for good.
  QObject::connect(form, &QObject::destroyed, [finish] { finish(); });
  co_await over;
  co_return *result;
}

}  // namespace tamvio::features::items
