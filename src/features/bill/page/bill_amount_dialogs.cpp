/*
 * Both questions follow one path: build a modal dialog with a prefilled field, hand a closure to
 * cancelOrDone(), wait until the dialog closes and return the shared result. The result starts as
 * none and is written by that closure alone, so leaving the dialog another way gives none. The two
 * differ in what the closure accepts: askAmount() closes on whatever was typed, askPoints() stays
 * open until the number fits.
 */
#include "features/bill/page/bill_amount_dialogs.h"

#include <functional>
#include <memory>

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/money.h"
#include "domain/loyalty/loyalty_settings.h"
#include "features/bill/rules/bill_totals.h"
#include "l10n/areas/bill_page.h"
#include "ui/buttons.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::billpage {
namespace {

using ui::qtext;

// Cancel and Done at the dialog's end; Done or Enter in the field runs `done`,
// which closes the dialog when it is content. The field starts focused, its text selected.
void cancelOrDone(QDialog* dialog, QVBoxLayout* column, const l10n::BillPageTexts& texts, const char* prefix,
                  QLineEdit* field, std::function<void()> done) {
  // Connected with a copy of `done`; the button's connection further down moves it away, so this
  // one has to come first.
  QObject::connect(field, &QLineEdit::returnPressed, dialog, done);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  // The prefix makes the object names: "bp-amount" gives "bp-amount-cancel" and "bp-amount-done".
  auto* cancel = ui::makeButton(qtext(texts.bpCancel()), "text", (std::string(prefix) + "-cancel").c_str());
  auto* confirm = ui::makeButton(qtext(texts.done()), nullptr, (std::string(prefix) + "-done").c_str());
  confirm->setDefault(true);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(confirm, &QPushButton::clicked, dialog, std::move(done));
  row->addWidget(cancel);
  row->addWidget(confirm);
  column->addLayout(row);
  field->selectAll();
  field->setFocus();
}

}  // namespace

// The extra ".0" keeps single paise in the second decimal place: 12005 splits into 120 and 5 and
// gives "120.05", not "120.5". Whole rupees get no decimals.
std::string amountText(std::int64_t paise) {
  const std::int64_t whole = paise / 100;
  const std::int64_t part = paise % 100;
  if (part == 0) return std::to_string(whole);
  return std::to_string(whole) + (part < 10 ? ".0" : ".") + std::to_string(part);
}

QCoro::Task<std::optional<std::int64_t>> askAmount(QWidget* screen, const l10n::BillPageTexts& texts,
                                                   const std::string& title, std::int64_t paise) {
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(screen, "bp-amount-dialog", qtext(title), &column);
  column->addWidget(ui::plainLabel(title, {.style = "titleLarge", .wraps = true}));
  auto* row = new QHBoxLayout;
  row->addWidget(ui::plainLabel(texts.discountInRupees(), {.wraps = true}));
  auto* field = new QLineEdit(qtext(amountText(paise)));
  field->setObjectName("bp-amount-field");
  field->setAccessibleName(qtext(title));
  field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  row->addWidget(field, 1);
  column->addLayout(row);
  // Shared between the closure and the coroutine, so it can still be read after the dialog has
  // closed, whatever has become of its widgets by then.
  auto result = std::make_shared<std::optional<std::int64_t>>();
  auto finish = [dialog, field, result] {
    *result = core::Money::parsePaise(field->text().toStdString());
    // Accepts even when the text could not be read as an amount; the caller then gets none, just
    // as for a cancel.
    dialog->accept();
  };
  cancelOrDone(dialog, column, texts, "bp-amount", field, finish);
  co_await ui::openUntilClosed(dialog);
  co_return *result;
}

QCoro::Task<std::optional<std::int64_t>> askPoints(QWidget* screen, const l10n::BillPageTexts& texts,
                                                   std::int64_t available,
                                                   const domain::loyalty::LoyaltySettings& settings) {
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(screen, "bp-points-dialog", qtext(texts.usePoints()), &column);
  column->addWidget(ui::plainLabel(texts.usePoints(), {.style = "titleLarge", .wraps = true}));
  // Starts from the whole balance, so that Done without typing asks for all available points.
  auto* field = new QLineEdit(QString::number(available));
  field->setObjectName("bp-points-field");
  field->setAccessibleName(qtext(texts.usePoints()));
  field->setInputMethodHints(Qt::ImhDigitsOnly);
  column->addWidget(field);
  // The value of the whole balance in paise: 250 points at 50 paise each are 12500 paise, shown as
  // 125 rupees.
  const std::string worth = core::Money(available * settings.pointValuePaise).format();
  column->addWidget(ui::plainLabel(texts.pointsAvailable(available, worth), {.style = "bodySmall", .wraps = true}));
  auto* invalid =
      ui::plainLabel(texts.pointsInvalid(settings.minPoints, available), {.style = "bodySmall", .wraps = true});
  invalid->setObjectName("bp-points-invalid");
  ui::setTone(invalid, "error");
  // Built with its range already in it and kept hidden until a number is refused.
  invalid->hide();
  column->addWidget(invalid);
  auto result = std::make_shared<std::optional<std::int64_t>>();
  // The settings are copied into the closure, as the parameter is a reference to the caller's
  // object and the closure runs while the dialog is open.
  auto finish = [dialog, field, invalid, result, available, settings] {
    *result = pointsToUse(field->text().toStdString(), available, settings);
    // A refused number leaves the result at none, so cancelling after a failed try still gives
    // nothing.
    if (!*result) {
      invalid->show();
      return;
    }
    dialog->accept();
  };
  cancelOrDone(dialog, column, texts, "bp-points", field, finish);
  co_await ui::openUntilClosed(dialog);
  co_return *result;
}

}  // namespace tamvio::features::billpage
