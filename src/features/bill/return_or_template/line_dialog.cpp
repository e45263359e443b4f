/*
 * Builds the line dialog's boxes from a LineForm, keeps the form in step with the switches, and
 * turns the boxes into an outcome when the person is done. Box texts stay in the widgets and are
 * gathered by current() when needed, while unit size, discount kind, the typed-price mark and the
 * product checkbox are written to form_ as they change. A change of quantity or unit asks the
 * model for a fresh price. finish() checks the gathered form and closes only when it passes. The
 * rules for prices and checks live in the model functions, so this code only moves values and
 * shows notes.
 */
#include "features/bill/return_or_template/line_dialog.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "features/bill/return_or_template/line_form_parts.h"
#include "l10n/areas/bill_return_or_template.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_result.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::stepeditor {

namespace {

using ui::qtext;

constexpr int kLineDialogWidth = 460;
constexpr int kDescriptionLimit = 500;
constexpr int kFieldLimit = 100;
// These are the switch's values, compared in code; the words shown come from the texts, so a
// translation cannot change which kind is chosen.
const QString kRupees = QStringLiteral("rupees");
const QString kPercent = QStringLiteral("percent");

}  // namespace

// form_ is computed from setup_, so setup_ must stay declared before it. The setup parameter has
// been moved from by then, hence the body reads setup_. The texts are held by reference and must
// outlive the dialog.
LineDialog::LineDialog(const l10n::BillReturnOrTemplateTexts& texts, LineDialogSetup setup, QWidget* parent)
    : QDialog(parent), texts_(texts), setup_(std::move(setup)), form_(startLineForm(setup_)) {
  QBoxLayout* buttons = nullptr;
  QVBoxLayout* column = ui::pickerFrame(this, "line-dialog", qtext(setup_.itemName), kLineDialogWidth, &buttons);

  // With fewer than two units there is nothing to switch, and form_.size keeps its starting value.
  // The size travels through the switch as decimal text, so 12000 becomes "12000" and is read back
  // as a number.
  if (setup_.units.size() >= 2) {
    std::vector<std::pair<QString, QString>> segments;
    for (const auto& [name, size] : setup_.units) segments.emplace_back(QString::number(size), qtext(name));
    auto* units = new ui::SegmentedSwitch(std::move(segments), this);
    units->setObjectName("line-unit");
    units->setValue(QString::number(form_.size));
    // Connected after setValue, because the handler uses unitName_, quantity_ and price_, which do
    // not exist yet at this point.
    connect(units, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
      form_.size = value.toLongLong();
      unitName_->setText(qtext(unitNameFor(setup_.units, form_.size)));
      refreshPrice();
    });
    column->addWidget(units, 0, Qt::AlignLeft);
  }

  quantity_ = decimalBox("line-qty", this);
  digitsAndDot(quantity_);
  quantity_->setText(qtext(form_.quantity));
  QHBoxLayout* quantityRow = affixed(quantity_, {}, qtext(unitNameFor(setup_.units, form_.size)));
  // The label is found by the box's object name plus "-suffix", so renaming "line-qty" means
  // changing this lookup too.
  unitName_ = findChild<QLabel*>("line-qty-suffix");
  unitName_->setVisible(true);
  quantityError_ = addField(column, qtext(texts_.qty()), quantity_, quantityRow, this);
  // textChanged is connected after the starting text is set, so opening the dialog does not
  // recompute the price the line already has.
  connect(quantity_, &QLineEdit::textChanged, this, [this] {
    refreshPrice();
    ui::showNote(quantityError_, std::nullopt);
  });

  price_ = decimalBox("line-price", this);
  price_->setText(qtext(form_.price));
  priceError_ = addField(column, qtext(texts_.priceThisBill()), price_,
                         affixed(price_, qtext(texts_.discountInRupees()), {}), this);
  // textEdited fires for the person's typing but not for setText. That keeps refreshPrice from
  // marking its own price as typed; with textChanged the first refresh would also be the last.
  connect(price_, &QLineEdit::textEdited, this, [this] {
    form_.priceTyped = true;
    ui::showNote(priceError_, std::nullopt);
  });

  discount_ = decimalBox("line-discount", this);
  discount_->setText(qtext(form_.discount));
  QHBoxLayout* discountRow =
      affixed(discount_, qtext(texts_.discountInRupees()), qtext(texts_.discountInPercent()));
  rupee_ = findChild<QLabel*>("line-discount-prefix");
  percent_ = findChild<QLabel*>("line-discount-suffix");
  auto* kind = new ui::SegmentedSwitch(
      {{kRupees, qtext(texts_.discountInRupees())}, {kPercent, qtext(texts_.discountInPercent())}}, this);
  kind->setObjectName("line-discount-kind");
  kind->setValue(form_.percent ? kPercent : kRupees);
  discountRow->addWidget(kind);
  // Switching kind keeps the number in the box: "10" goes from ten rupees to ten percent.
  connect(kind, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
    form_.percent = value == kPercent;
    showPercent();
  });
  discountError_ = addField(column, qtext(texts_.lineDiscount() + " " + texts_.optional()), discount_, discountRow, this);
  connect(discount_, &QLineEdit::textEdited, this, [this] { ui::showNote(discountError_, std::nullopt); });
  showPercent();

  // description_ stays null when the box is not offered, and current() then keeps the starting
  // description.
  if (showsDescription(setup_)) {
    description_ = new QLineEdit(qtext(form_.description), this);
    description_->setObjectName("line-description");
    description_->setMaxLength(kDescriptionLimit);
    addField(column, qtext(texts_.lineDescription()), description_, nullptr, this);
  }
  for (std::size_t i = 0; i < form_.fields.size(); ++i) {
    auto* field = new QLineEdit(qtext(form_.fieldValues[i]), this);
    field->setObjectName(QString("line-field-%1").arg(i));
    field->setMaxLength(kFieldLimit);
    addField(column, qtext(fieldName(form_.fields[i])), field, nullptr, this);
    // fields_ is filled in the order of form_.fields, so one index serves a field's box, its
    // definition and its value.
    fields_.push_back(field);
  }

  if (setup_.mayUpdateProduct) {
    auto* update = new QCheckBox(qtext(texts_.alsoProductPrice()), this);
    update->setObjectName("line-update-product");
    update->setChecked(form_.updateProduct);
    connect(update, &QCheckBox::toggled, this, [this](bool on) { form_.updateProduct = on; });
    column->addWidget(update);
  }

  auto* remove = ui::pickerButton(qtext(texts_.remove()), "text", "line-remove", this);
  remove->setProperty("tone", "error");
  auto* cancel = ui::pickerButton(qtext(texts_.filesCancel()), "text", "line-cancel", this);
  auto* done = ui::pickerButton(qtext(texts_.done()), "filled", "line-done", this);
  done->setDefault(true);  // Enter in a box is Done
  buttons->addWidget(remove);
  buttons->addWidget(cancel);
  buttons->addWidget(done);
  // Removing checks nothing: whatever the boxes hold, the line goes.
  connect(remove, &QPushButton::clicked, this, [this] {
    // The result is stored before accept(), so it is in place when the dialog reports that it has
    // finished. Cancel only rejects and leaves it empty.
    result_ = LineRemoval{};
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(done, &QPushButton::clicked, this, &LineDialog::finish);
}

LineDialog::~LineDialog() = default;

void LineDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  quantity_->setFocus();
  // The whole quantity is selected so that the first digit typed replaces it.
  quantity_->selectAll();
  ui::fitHeight(this);
}

// Returns a copy of form_ with the box texts laid over it. The texts inside form_ itself are only
// the starting ones, so checks and prices must work from this copy.
LineForm LineDialog::current() const {
  LineForm form = form_;
  form.quantity = quantity_->text().toStdString();
  form.price = price_->text().toStdString();
  form.discount = discount_->text().toStdString();
  if (description_ != nullptr) form.description = description_->text().toStdString();
  for (std::size_t i = 0; i < fields_.size(); ++i) form.fieldValues[i] = fields_[i]->text().toStdString();
  return form;
}

// No price from the model leaves the box as it is, as happens once the person has typed a price.
void LineDialog::refreshPrice() {
  if (const auto price = refreshedPrice(setup_, current())) price_->setText(qtext(*price));
}

// "₹ " before the number while the discount is in rupees, "%" after it otherwise.
void LineDialog::showPercent() {
  rupee_->setVisible(!form_.percent);
  percent_->setVisible(form_.percent);
}

// All three notes are set on every attempt, so an error that has been put right disappears while
// the others remain. Focus goes to the first box in error, in the order quantity, price, discount.
void LineDialog::finish() {
  const LineForm form = current();
  const LineChecks checks = checkLine(texts_, form);
  ui::showNote(quantityError_, checks.quantity);
  ui::showNote(priceError_, checks.price);
  ui::showNote(discountError_, checks.discount);
  if (!checks.pass()) {
    QLineEdit* first = checks.quantity ? quantity_ : checks.price ? price_ : discount_;
    first->setFocus();
    // Notes can change the height needed. A dialog not yet on screen is fitted by showEvent
    // instead.
    if (isVisible()) ui::fitHeight(this);
    return;
  }
  // Reached only with checked texts, since finishLine replaces unreadable numbers with zero rather
  // than reporting them.
  result_ = finishLine(setup_, form);
  accept();
}

// The setup is taken by value so that it belongs to the coroutine; the texts are only referenced
// and must last until it completes. The screen becomes the dialog's parent.
QCoro::Task<std::optional<LineOutcome>> editLine(QWidget* screen, const l10n::BillReturnOrTemplateTexts& texts,
                                                 LineDialogSetup setup) {
  co_return co_await ui::resultOf(new LineDialog(texts, std::move(setup), screen));
}

}  // namespace tamvio::features::stepeditor
