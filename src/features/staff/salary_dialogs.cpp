/*
 * Asks for the details of a salary or an advance in a dialog and hands them back to the caller;
 * nothing is recorded here. Each question is a coroutine that builds its fields, waits until the
 * dialog closes and returns what the save handler left, or nothing when it was cancelled. The
 * handler checks the typed text first and closes the dialog only when there is a payment to
 * return. The handler and the coroutine share the result and the chosen mode through shared
 * pointers.
 */
#include "features/staff/salary_dialogs.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "app/root/page_context.h"
#include "core/money.h"
#include "features/common/pickers/account_picker.h"
#include "l10n/areas/staff.h"
#include "ui/buttons.h"
#include "ui/dialog_frame.h"
#include "display/form_checks.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::staff {
namespace {

using ui::qtext;

struct AmountField {
  QLineEdit* edit;
  QLabel* error;
};

// Adds the label, the rupee sign with the input, an optional hint and an error line to the column,
// and returns the two widgets the save handler needs later. They belong to the dialog, so the
// pointers hold only as long as it does. The names of the label, hint and error are made from the
// input's name: "salary-deduct" gives "salary-deduct-error".
AmountField amountField(QVBoxLayout* column, const QString& label, const char* name, const QString& start,
                        const QString& help = {}) {
  auto* title = ui::plainLabel(label, {.style = "labelLarge", .wraps = true});
  title->setObjectName(QString(name) + "-label");
  column->addWidget(title);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("₹ ")));
  auto* edit = new QLineEdit(start);
  edit->setObjectName(name);
  edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  row->addWidget(edit, 1);
  column->addLayout(row);
  if (!help.isEmpty()) {
    auto* hint = ui::plainLabel(help, {.style = "bodySmall", .wraps = true});
    hint->setObjectName(QString(name) + "-help");
    ui::setTone(hint, "muted");
    column->addWidget(hint);
  }
  auto* error = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true});
  error->setObjectName(QString(name) + "-error");
  ui::setTone(error, "error");
  // Hidden, the empty line takes no room in the column until there is something to say.
  error->hide();
  column->addWidget(error);
  return {edit, error};
}

using ui::showNote;

// The three modes and the account picker of the mode's kind; a change of
// mode clears the chosen account and turns the same picker to the new kind.
struct ModeChoice {
  // Holds the key of the chosen segment, which also decides the kind of account the picker offers.
  std::string mode = "cash";
  std::optional<std::string> accountId;

  // The callbacks made here keep a pointer to this object, so it must not move or die before the
  // dialog's widgets. Both callers therefore hold it in a shared pointer, which their save handler
  // keeps as well.
  void add(QDialog* dialog, QVBoxLayout* column, app::PageContext& context, const char* name) {
    const l10n::StaffTexts& texts = context.texts();
    auto* modes = new ui::SegmentedSwitch({{"cash", qtext(texts.accountKindCash())},
                                           {"upi", qtext(texts.upi())},
                                           {"bank", qtext(texts.accountKindBank())}});
    modes->setObjectName(name);
    column->addWidget(modes);
    auto* pickerBox = new QWidget;
    auto* box = new QVBoxLayout(pickerBox);
    box->setContentsMargins(0, 0, 0, 0);
    auto* picker = new pickers::AccountPicker(context.graph, context.texts(), pickers::accountKindFor(mode), std::nullopt,
                                              [this](const std::optional<std::string>& id) { accountId = id; });
    picker->setObjectName("staff-account");
    box->addWidget(picker);
    column->addWidget(pickerBox);
    QObject::connect(modes, &ui::SegmentedSwitch::valueChanged, dialog, [this, picker](const QString& value) {
      mode = value.toStdString();
      // An account chosen under "cash" would otherwise be saved with the mode "bank" if the person
      // picked no new one.
      accountId.reset();
      picker->setChoice(pickers::accountKindFor(mode), std::nullopt);
    });
  }
};

// Cancel is wired up here, while save is returned unconnected: the caller attaches its own check,
// which decides whether the dialog may close.
QPushButton* closingRow(QDialog* dialog, QVBoxLayout* column, const l10n::StaffTexts& texts, const char* cancelName,
                        const char* saveName) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = ui::makeButton(qtext(texts.filesCancel()), "text", cancelName);
  auto* save = ui::makeButton(qtext(texts.save()), nullptr, saveName);
  save->setDefault(true);
  row->addWidget(cancel);
  row->addWidget(save);
  column->addLayout(row);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return save;
}

}  // namespace

// The context is taken by reference and used by the save handler, so it has to live until the
// dialog has closed.
QCoro::Task<std::optional<SalaryPayment>> askSalary(QWidget* parent, app::PageContext& context,
                                                    data::repositories::StaffMonth month) {
  const l10n::StaffTexts& texts = context.texts();
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(parent, "salary-dialog", qtext(texts.paySalary()), &column);
  auto* title = ui::plainLabel(texts.paySalary(), {.style = "titleLarge", .wraps = true});
  column->addWidget(title);
  auto* due = ui::plainLabel(texts.toPay() + ": " + core::Money(month.toPayPaise()).format(),
                             {.style = "titleMedium", .wraps = true});
  due->setObjectName("salary-to-pay");
  column->addWidget(due);
  const SalaryStart start = salaryStart(month);
  const std::int64_t advance = month.advancePaise;
  // Stays empty when no advance is open; the field is then not shown, and the check gets an empty
  // text in its place.
  std::optional<AmountField> takeOff;
  if (advance > 0) {
    takeOff = amountField(column, qtext(texts.takeOffAdvance()), "salary-deduct", qtext(start.takeOff),
                          qtext(texts.advanceLeft() + ": " + core::Money(advance).format()));
  }
  const AmountField handOver = amountField(column, qtext(texts.handOver()), "salary-hand-over", qtext(start.handOver));
  // Shared because the handler below copies what it captures: a copied pointer still sees the mode
  // and account chosen later, where a copied ModeChoice would keep the starting values.
  auto modes = std::make_shared<ModeChoice>();
  modes->add(dialog, column, context, "salary-mode");
  QPushButton* save = closingRow(dialog, column, texts, "salary-cancel", "confirm-salary");
  auto result = std::make_shared<std::optional<SalaryPayment>>();
  // Captures copies of the field pointers and shared pointers, and only the context by reference.
  // The texts are fetched through the context, since capturing the local reference by value would
  // copy the whole object.
  QObject::connect(save, &QPushButton::clicked, dialog, [=, &context] {
    const SalaryChecked checked =
        checkSalary(context.texts(), handOver.edit->text().toStdString(),
                    takeOff ? takeOff->edit->text().toStdString() : std::string(), advance, modes->mode, modes->accountId);
    // Both results go to their error lines before the payment is looked at, so problems in both
    // fields can show after one try.
    if (takeOff) showNote(takeOff->error, checked.takeOffError);
    showNote(handOver.error, checked.handOverError);
    if (!checked.payment) return;  // a message, or nothing to record: the dialog stays
    *result = checked.payment;
    dialog->accept();
  });
  // Without an advance the second entry is null and is skipped.
  for (QLineEdit* edit : {handOver.edit, takeOff ? takeOff->edit : nullptr}) {
    if (edit != nullptr) QObject::connect(edit, &QLineEdit::returnPressed, save, &QPushButton::click);
  }
  // Waits for the event loop, which runs once the dialog has been opened below; the input then
  // takes the focus in a visible window.
  QTimer::singleShot(0, handOver.edit, [edit = QPointer<QLineEdit>(handOver.edit)] {
    if (edit) edit->setFocus();
  });
  // Suspends here until the dialog closes. The save handler fills the result before it accepts, so
  // after a cancel it is still empty.
  co_await ui::openUntilClosed(dialog);
  co_return *result;
}

QCoro::Task<std::optional<AdvancePayment>> askAdvance(QWidget* parent, app::PageContext& context) {
  const l10n::StaffTexts& texts = context.texts();
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(parent, "advance-dialog", qtext(texts.giveAdvance()), &column);
  column->addWidget(ui::plainLabel(texts.giveAdvance(), {.style = "titleLarge", .wraps = true}));
  const AmountField amount = amountField(column, qtext(texts.amount()), "advance-amount", {});
  auto modes = std::make_shared<ModeChoice>();
  modes->add(dialog, column, context, "advance-mode");
  QPushButton* save = closingRow(dialog, column, texts, "advance-cancel", "confirm-advance");
  auto result = std::make_shared<std::optional<AdvancePayment>>();
  QObject::connect(save, &QPushButton::clicked, dialog, [=, &context] {
    const std::string typed = amount.edit->text().toStdString();
    // The check comes before the conversion: text that passes must be readable by parsePaise,
    // whose result is used directly below.
    const auto error = display::amountText(context.texts(), typed);
    showNote(amount.error, error);
    if (error) return;
    *result = AdvancePayment{*core::Money::parsePaise(typed), modes->mode, modes->accountId};
    dialog->accept();
  });
  QObject::connect(amount.edit, &QLineEdit::returnPressed, save, &QPushButton::click);
  // As in the salary dialog, the focus is set from the event loop, and only if the input still
  // exists.
  QTimer::singleShot(0, amount.edit, [edit = QPointer<QLineEdit>(amount.edit)] {
    if (edit) edit->setFocus();
  });
  co_await ui::openUntilClosed(dialog);
  // Empty unless the save handler stored an advance before closing.
  co_return *result;
}

}  // namespace tamvio::features::staff
