/*
 * Draws a UnitPickerModel as three dropdowns and two rate rows and reports what the person does
 * back to it. Choosing a unit changes the model and then calls refresh, which redraws everything
 * from it, because one choice can alter the entries and rows of the others. Typing a rate only
 * updates the model and clears that row's error. save asks the model for rate errors and, when
 * there are none, stores its units in result_ and accepts. The model holds the state, so a new
 * handler should change it first and redraw afterwards.
 */
#include "features/common/pickers/unit_picker.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/root/page_context.h"
#include "l10n/areas/common_pickers.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_result.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::pickers {

namespace {

constexpr int kUnitPickerWidth = 460;
constexpr int kRowGap = 12;
constexpr int kRateGap = 8;

// A column without side margins, below a gap of `top`.
QVBoxLayout* unitColumn(QWidget* holder, int top) {
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, top, 0, 0);
  column->setSpacing(4);
  return column;
}

}  // namespace

UnitPicker::UnitPicker(app::PageContext& context, const domain::units::ProductUnits& units,
                       domain::products::ProductSettings settings, QWidget* parent)
    : QDialog(parent), context_(context), model_(units, std::move(settings)) {
  const l10n::CommonPickersTexts& texts = context_.texts();
  QBoxLayout* buttons = nullptr;
  QVBoxLayout* column = ui::pickerFrame(this, "unit-picker", ui::qtext(texts.selectUnit()), kUnitPickerWidth, &buttons);
  column->setSpacing(0);

  QWidget* baseRow = nullptr;
  base_ = dropdown("unit-base", ui::qtext(texts.baseUnitLabel()), &baseRow);
  column->addWidget(baseRow);
  secondary_ = dropdown("unit-secondary", ui::qtext(texts.secondaryUnitLabel()), &secondaryRow_);
  baseRate_ = rateRow("unit-base-rate");
  // dropdown has already put a column layout on the holder, so layout() is set here. Placed inside
  // the unit's row, the rate disappears together with it.
  secondaryRow_->layout()->addWidget(baseRate_.row);
  column->addWidget(secondaryRow_);
  granular_ = dropdown("unit-granular", ui::qtext(texts.granularUnitLabel()), &granularRow_);
  secondaryRate_ = rateRow("unit-secondary-rate");
  granularRow_->layout()->addWidget(secondaryRate_.row);
  column->addWidget(granularRow_);

  // QComboBox sends activated for a person's choice and not for setCurrentIndex, so refresh can
  // refill the boxes without coming back here. The base box has no "none" entry, so its data is
  // read directly.
  connect(base_, &QComboBox::activated, this, [this](int index) {
    model_.chooseBase(base_->itemData(index).toString().toStdString());
    refresh();
  });
  // The "none" entry carries an invalid QVariant, which becomes nullopt here; a real entry carries
  // its unit code.
  const auto chosen = [](QComboBox* box, int index) -> std::optional<std::string> {
    const QVariant code = box->itemData(index);
    if (!code.isValid()) return std::nullopt;
    return code.toString().toStdString();
  };
  connect(secondary_, &QComboBox::activated, this, [this, chosen](int index) {
    model_.chooseSecondary(chosen(secondary_, index));
    refresh();
  });
  connect(granular_, &QComboBox::activated, this, [this, chosen](int index) {
    model_.chooseGranular(chosen(granular_, index));
    refresh();
  });
  // textEdited is not sent for setText, so the text that refresh writes does not return to the
  // model as typing. An old error goes at the first edit; save asks for it again.
  connect(baseRate_.field, &QLineEdit::textEdited, this, [this](const QString& text) {
    model_.typeBaseRate(text.toStdString());
    ui::showNote(baseRate_.error, std::nullopt);
  });
  connect(secondaryRate_.field, &QLineEdit::textEdited, this, [this](const QString& text) {
    model_.typeSecondaryRate(text.toStdString());
    ui::showNote(secondaryRate_.error, std::nullopt);
  });

  auto* cancel = ui::pickerButton(ui::qtext(texts.filesCancel()), "text", "unit-cancel", this);
  auto* saveButton = ui::pickerButton(ui::qtext(texts.save()), nullptr, "unit-save", this);
  buttons->addWidget(cancel);
  buttons->addWidget(saveButton);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(saveButton, &QPushButton::clicked, this, &UnitPicker::save);
  // Comes last because it touches all the widgets made above; until it runs, the boxes have no
  // entries and the rate rows no units.
  refresh();
}

void UnitPicker::showEvent(QShowEvent* event) {
  // The refresh in the constructor runs before the dialog is visible and skips the fitting, so the
  // first fit happens here.
  QDialog::showEvent(event);
  ui::fitHeight(this);
}

// Returns the box and passes its surrounding row out through `holder`, which the caller needs for
// hiding the row or adding to it. Object names grow from `name`: "unit-base" gives "unit-base-row"
// and "unit-base-label".
QComboBox* UnitPicker::dropdown(const QString& name, const QString& label, QWidget** holder) {
  *holder = new QWidget(this);
  (*holder)->setObjectName(name + "-row");
  // Only the base unit, the topmost row, goes without a gap above it. The test is on the object
  // name, so renaming that box would bring the gap back.
  QVBoxLayout* column = unitColumn(*holder, name == "unit-base" ? 0 : kRowGap);
  auto* caption = ui::plainLabel(label, {.style = "bodySmall", .tone = "muted", .wraps = true}, *holder);
  caption->setObjectName(name + "-label");
  auto* box = new QComboBox(*holder);
  box->setObjectName(name);
  box->setAccessibleName(label);
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  caption->setBuddy(box);
  column->addWidget(caption);
  column->addWidget(box);
  return box;
}

// The result holds plain pointers and can be copied freely; the widgets belong to their Qt
// parents. Prefix and suffix start empty and get their text in refresh.
UnitPicker::RateRow UnitPicker::rateRow(const QString& name) {
  RateRow rate;
  rate.row = new QWidget(this);
  rate.row->setObjectName(name + "-row");
  QVBoxLayout* column = unitColumn(rate.row, kRateGap);
  auto* line = new QHBoxLayout;
  line->setSpacing(8);
  rate.prefix = ui::plainLabel(QString(), {.style = "bodyLarge"}, rate.row);
  rate.prefix->setObjectName(name + "-prefix");
  rate.field = new QLineEdit(rate.row);
  rate.field->setObjectName(name);
  rate.field->setPlaceholderText(ui::qtext(l10n::CommonPickersTexts::of(context_.texts()).unitRate()));
  rate.field->setAccessibleName(rate.field->placeholderText());
  rate.field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  rate.suffix = ui::plainLabel(QString(), {.style = "bodyLarge", .tone = "muted"}, rate.row);
  rate.suffix->setObjectName(name + "-suffix");
  line->addWidget(rate.prefix);
  line->addWidget(rate.field, 1);
  line->addWidget(rate.suffix);
  column->addLayout(line);
  rate.error = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, rate.row);
  rate.error->setObjectName(name + "-error");
  rate.error->hide();
  column->addWidget(rate.error);
  return rate;
}

void UnitPicker::fill(QComboBox* box, UnitLevel level, const std::optional<std::string>& current, bool withNone) {
  // Clearing and refilling moves the current index several times; blocked signals keep those steps
  // from being announced as changes.
  const QSignalBlocker quiet(box);
  box->clear();
  if (withNone) box->addItem(ui::qtext(l10n::CommonPickersTexts::of(context_.texts()).unitNone()), QVariant());
  for (const domain::units::UnitChoice& choice : model_.entries(level)) {
    box->addItem(ui::qtext(choice.label), ui::qtext(choice.code));
  }
  // No current code selects index 0, which is "none" in the boxes that have it. A code that is not
  // among the entries makes findData give -1, and the box then shows no selection.
  box->setCurrentIndex(current ? box->findData(ui::qtext(*current)) : 0);
}

// Draws the model's state again: the entries, the rows shown and the rate
// rows' units. A rate keeps its text while the units change.
void UnitPicker::refresh() {
  fill(base_, UnitLevel::base, model_.base(), false);
  fill(secondary_, UnitLevel::secondary, model_.secondary(), true);
  fill(granular_, UnitLevel::granular, model_.granular(), true);
  secondaryRow_->setVisible(model_.secondaryRowShown());
  granularRow_->setVisible(model_.granularRowShown());
  baseRate_.row->setVisible(model_.baseRateShown());
  secondaryRate_.row->setVisible(model_.secondaryRateShown());
  const auto drawRate = [](RateRow& rate, const std::string& above, const std::optional<std::string>& below,
                           const std::string& text) {
    // The row reads as an equation: with "BOX" above "PCS" it shows "1 BOX  =  ", the field, then
    // "PCS".
    rate.prefix->setText(ui::qtext("1 " + above + "  =  "));
    rate.suffix->setText(ui::qtext(below.value_or("")));
    // setText moves the cursor to the end and drops the undo history, so it is called only when
    // the text differs.
    if (rate.field->text() != ui::qtext(text)) rate.field->setText(ui::qtext(text));
  };
  drawRate(baseRate_, model_.base(), model_.secondary(), model_.baseRate());
  // The second unit is the upper one in this row; when it is not set, an empty name stands in.
  drawRate(secondaryRate_, model_.secondary().value_or(""), model_.granular(), model_.secondaryRate());
  if (isVisible()) ui::fitHeight(this);
}

void UnitPicker::save() {
  const l10n::CommonPickersTexts& texts = context_.texts();
  // Both rates are checked before anything returns, so two errors show together; the focus goes to
  // the base rate first.
  const auto baseError = model_.baseRateError(texts);
  const auto secondaryError = model_.secondaryRateError(texts);
  ui::showNote(baseRate_.error, baseError);
  ui::showNote(secondaryRate_.error, secondaryError);
  if (baseError || secondaryError) {
    (baseError ? baseRate_.field : secondaryRate_.field)->setFocus();
    // The error lines just shown or hidden change the height the dialog needs.
    if (isVisible()) ui::fitHeight(this);
    return;
  }
  // Set before accept, which announces that the dialog has finished, so that whoever reacts to it
  // finds the units in result().
  result_ = model_.saved();
  accept();
}

QCoro::Task<std::optional<domain::units::ProductUnits>> showUnitPicker(QWidget* screen, app::PageContext& context,
                                                                       domain::units::ProductUnits units,
                                                                       domain::products::ProductSettings settings) {
  // The screen becomes the dialog's Qt parent, so destroying the screen also destroys an open
  // picker.
  co_return co_await ui::resultOf(new UnitPicker(context, units, std::move(settings), screen));
}

}  // namespace tamvio::features::pickers
