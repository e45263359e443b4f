/*
 * Builds the form for a line typed in by hand and turns it into a BillLine. The tax rates, the
 * business, the firm rows and a change of firm all lead to showRates, which refreshes the rate
 * field without touching the typed boxes. Pressing Add runs finish, which checks the form and
 * either shows the errors and stays open, or stores the result and accepts. addCustomLine opens
 * the dialog and hands that result to its caller.
 */
#include "features/bill/return_or_template/custom_line_dialog.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "features/bill/return_or_template/line_form_parts.h"
#include "l10n/areas/bill_return_or_template.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_result.h"
#include "ui/qt_text.h"

namespace tamvio::features::stepeditor {

namespace {

using ui::qtext;

constexpr int kCustomLineWidth = 420;

}  // namespace

CustomLineDialog::CustomLineDialog(app::PageContext& context, QWidget* parent) : QDialog(parent), context_(context) {
  const l10n::BillReturnOrTemplateTexts& texts = context_.texts();
  // A default form, read for the starting quantity so that the box and the model agree on it.
  const CustomLineForm start;
  QBoxLayout* buttons = nullptr;
  QVBoxLayout* column =
      ui::pickerFrame(this, "custom-line-dialog", qtext(texts.quickItem()), kCustomLineWidth, &buttons);

  name_ = new QLineEdit(this);
  name_->setObjectName("custom-line-name");
  nameError_ = addField(column, qtext(texts.itemName()), name_, nullptr, this);
  price_ = decimalBox("custom-line-price", this);
  priceError_ = addField(column, qtext(texts.linePrice()), price_, affixed(price_, qtext(texts.discountInRupees()), {}),
                         this);
  quantity_ = decimalBox("custom-line-qty", this);
  quantity_->setText(qtext(start.quantity));
  quantityError_ = addField(column, qtext(texts.qty()), quantity_, nullptr, this);
  // Typing in a box takes away its own error note. `textEdited` ignores setText, so the starting
  // quantity does not set it off.
  for (auto [box, error] : {std::pair{name_, nameError_}, {price_, priceError_}, {quantity_, quantityError_}}) {
    connect(box, &QLineEdit::textEdited, error, [error] { ui::showNote(error, std::nullopt); });
  }

  rateField_ = new QWidget(this);
  auto* rateColumn = new QVBoxLayout(rateField_);
  rateColumn->setContentsMargins(0, 0, 0, 0);
  rateColumn->setSpacing(8);
  rate_ = new QComboBox(rateField_);
  rate_->setObjectName("custom-line-rate");
  addField(rateColumn, qtext(texts.lineGstRate()), rate_, nullptr, rateField_);
  // Reacts to the user's choice alone; the selection showRates makes in code does not pass through
  // here.
  connect(rate_, &QComboBox::activated, this, [this](int index) {
    rateBp_ = index >= 0 ? rate_->itemData(index).toLongLong() : 0;
  });
  column->addWidget(rateField_);

  auto* cancel = ui::pickerButton(qtext(texts.filesCancel()), "text", "custom-line-cancel", this);
  auto* add = ui::pickerButton(qtext(texts.add()), "filled", "custom-line-add", this);
  add->setDefault(true);  // Enter in a box is Add
  buttons->addWidget(cancel);
  buttons->addWidget(add);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(add, &QPushButton::clicked, this, &CustomLineDialog::finish);

  // The first watch supplies the rates on offer; the two after it and the firmsChanged listener
  // cover what can alter the answer of regular(). The rate widgets must exist before this point,
  // as showRates uses them.
  rates_ = app::watched<app::LiveView<std::vector<data::local::TaxRate>>>(
      [&] { return context_.graph.views().taxRates(); }, ratesListening_, [this] { showRates(); });
  business_ = app::watched<app::LiveView<std::optional<data::local::BusinessData>>>(
      [&] { return context_.graph.views().business(); }, businessListening_, [this] { showRates(); });
  firms_ = app::watched<app::LiveView<std::vector<data::local::Firm>>>(
      [&] { return context_.graph.views().allFirms(); }, firmRowsListening_, [this] { showRates(); });
  firmsListening_ = context_.graph.firmsChanged.listen([this] { showRates(); });
  showRates();
}

CustomLineDialog::~CustomLineDialog() = default;

void CustomLineDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Focus and height are set on showing, since showRates and finish leave the height alone while
  // the dialog is hidden.
  name_->setFocus();
  ui::fitHeight(this);
}

// The firm's mode as the books say now; an unknown stored mode counts as not registered.
bool CustomLineDialog::regular() const {
  try {
    return context_.graph.views().firmGstMode(context_.graph.currentFirmId()) == domain::tax::GstMode::regular;
  } catch (const app::NoBusinessOpen&) {
    // With no business open there is no mode to read, so the firm counts as not registered and the
    // exception does not escape into a listener.
    return false;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

// The dropdown follows the rates and the mode; the chosen rate stays chosen
// while it is offered.
void CustomLineDialog::showRates() {
  const bool shown = regular();
  // Null while there is no watch or it has no rates yet; the dropdown is then empty.
  const auto* loaded = rates_ && rates_->value().value() ? &*rates_->value().value() : nullptr;
  const std::vector<RateChoice> choices = loaded != nullptr ? rateChoices(*loaded) : std::vector<RateChoice>{};
  // The entries are rebuilt only when they differ, so a notification that brings the same rates
  // leaves the dropdown as it is.
  if (choices != shownRates_) {
    rate_->clear();
    for (const RateChoice& choice : choices) rate_->addItem(qtext(choice.label), QVariant::fromValue(choice.rateBp));
    shownRates_ = choices;
  }
  // The rate is looked up by value, because its position may have moved. If 1800 was chosen and is
  // no longer offered, findData gives -1, nothing is selected and rateBp_ falls back to 0, so the
  // line cannot carry a rate that is not in the list.
  rate_->setCurrentIndex(rate_->findData(QVariant::fromValue(rateBp_)));
  if (rate_->currentIndex() < 0) rateBp_ = 0;
  rateField_->setVisible(shown);
  if (isVisible()) ui::fitHeight(this);
}

CustomLineForm CustomLineDialog::current() const {
  return {name_->text().toStdString(), price_->text().toStdString(), quantity_->text().toStdString(), rateBp_};
}

void CustomLineDialog::finish() {
  const CustomLineForm form = current();
  const CustomLineChecks checks = checkCustomLine(context_.texts(), form);
  ui::showNote(nameError_, checks.name);
  ui::showNote(priceError_, checks.price);
  ui::showNote(quantityError_, checks.quantity);
  if (!checks.pass()) {
    // Focus goes to the first wrong box in form order: with price and quantity both wrong, to the
    // price.
    QLineEdit* first = checks.name ? name_ : checks.price ? price_ : quantity_;
    first->setFocus();
    if (isVisible()) ui::fitHeight(this);
    return;
  }
  // The mode is asked for again here because rateBp_ keeps its value while the rate field is
  // hidden. The result must be set before accept, which closes the dialog.
  result_ = customLine(form, regular());
  accept();
}

QCoro::Task<std::optional<data::repositories::BillLine>> addCustomLine(QWidget* screen, app::PageContext& context) {
  co_return co_await ui::resultOf(new CustomLineDialog(context, screen));
}

}  // namespace tamvio::features::stepeditor
