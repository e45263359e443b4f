/*
 * Builds the add-expense sheet as a coroutine and records what it returns. The handlers for the
 * chips, day, mode and account write straight into one shared draft, while the amount and note are
 * read from their boxes only when Save is clicked. Save passes the draft to checkExpense: errors
 * keep the sheet open, and a checked expense is stored in a shared result before the dialog is
 * accepted. askExpense resumes once the dialog closes and returns that result, which
 * showAddExpense then gives to the repository.
 */
#include "features/common/expenses/add_expense.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/money_commands.h"
#include "features/common/pickers/account_picker.h"
#include "features/reports/expense_categories.h"
#include "l10n/areas/common_expenses.h"
#include "l10n/areas/reports.h"
#include "ui/buttons.h"
#include "ui/day_picker.h"
#include "ui/dialog_frame.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features {
namespace {

using ui::qtext;

QLabel* fieldLabel(const std::string& text, const char* name) {
  auto* label = ui::plainLabel(text, {.style = "labelLarge", .wraps = true, .name = name});
  return label;
}

// Hidden at first; ui::showNote later gives the line its message, or nullopt to clear it.
QLabel* errorLine(const char* name) {
  auto* error = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true, .name = name});
  error->hide();
  return error;
}


}  // namespace

// The context is kept by reference by the handlers and across the suspension, so it must outlive
// the open sheet. Every way out other than a checked Save leaves the result empty.
QCoro::Task<std::optional<NewExpense>> askExpense(QWidget* parent, app::PageContext& context) {
  const l10n::CommonExpensesTexts& texts = context.texts();
  const std::string today = core::BusinessDate::today(context.clock);
  // Shared because the lambdas below each keep a copy of the pointer and run after this function
  // has suspended.
  auto draft = std::make_shared<ExpenseDraft>();
  // The date starts filled, so the sheet needs no error line for it.
  draft->date = today;

  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(parent, "add-expense-dialog", qtext(texts.addExpense()), &column);
  dialog->setMinimumWidth(360);
  column->addWidget(ui::plainLabel(texts.whatFor(), {.style = "titleLarge", .wraps = true, .name = "expense-title"}));

  auto* amountLabel = fieldLabel(texts.amount(), "expense-amount-label");
  column->addWidget(amountLabel);
  auto* amountRow = new QHBoxLayout;
  amountRow->addWidget(new QLabel(QStringLiteral("₹ ")));
  auto* amount = new QLineEdit;
  amount->setObjectName("expense-amount");
  amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  amountLabel->setBuddy(amount);
  amountRow->addWidget(amount, 1);
  column->addLayout(amountRow);
  auto* amountError = errorLine("expense-amount-error");
  column->addWidget(amountError);

  column->addWidget(fieldLabel(texts.category(), "expense-category-label"));
  auto* chips = new QWidget;
  chips->setObjectName("expense-categories");
  auto* flow = new ui::FlowLayout(chips, 8, ui::FlowRows::fromLeft);
  flow->setContentsMargins(0, 0, 0, 0);
  auto* group = new QButtonGroup(dialog);
  // Exclusive means at most one chip is checked. None is checked here, so the category stays unset
  // until the user clicks one, and checkExpense reports it if they never do.
  group->setExclusive(true);
  const l10n::ReportsTexts& labels = l10n::ReportsTexts::of(context.texts());
  for (const std::string_view key : reports::kExpenseCategories) {
    const std::string name = "expense-category-" + std::string(key);
    // Qt reads a single ampersand in button text as a shortcut marker, so it is doubled: "A & B"
    // becomes "A && B" and shows as "A & B".
    auto* chip = ui::makeButton(qtext(reports::expenseCategoryLabel(labels, key)).replace("&", "&&"), "chip",
                                name.c_str());
    chip->setCheckable(true);
    // The chip carries the category key itself, so the draft gets the key and not the translated
    // label.
    chip->setProperty("category", qtext(std::string(key)));
    group->addButton(chip);
    flow->addWidget(chip);
  }
  column->addWidget(chips);
  auto* categoryError = errorLine("expense-category-error");
  column->addWidget(categoryError);
  // Choosing a category clears its error at once; an amount error stays until the next Save.
  QObject::connect(group, &QButtonGroup::buttonClicked, dialog, [draft, categoryError](QAbstractButton* chip) {
    draft->category = chip->property("category").toString().toStdString();
    ui::showNote(categoryError, std::nullopt);
  });

  column->addWidget(fieldLabel(texts.date(), "expense-date-label"));
  auto* day = ui::makeButton(qtext(core::DateText::shown(today)), "outlined", "expense-date");
  ui::setGlyphIcon(day, "calendar_today");
  column->addWidget(day, 0, Qt::AlignLeft);
  QObject::connect(day, &QPushButton::clicked, dialog, [draft, day, today, &context] {
    QPointer<QPushButton> button(day);
    // The draft's date is read at the click, so a second opening starts from the day picked
    // before. The limit today is the value taken when the sheet was built.
    ui::pickDay(
        day, context.texts().localeName(), draft->date, "2000-01-01", today,
        [draft, button](const std::string& picked) {
          // The draft takes the yyyy-MM-dd form while the button shows the worded one. The button
          // is checked because this callback runs later, when the button may already be gone.
          draft->date = picked;
          if (button) button->setText(qtext(core::DateText::shown(picked)));
        },
        "expense-date-picker");
  });

  column->addWidget(fieldLabel(texts.colPaidBy(), "expense-mode-label"));
  auto* modes = new ui::SegmentedSwitch({{"cash", qtext(texts.accountKindCash())},
                                         {"upi", qtext(texts.upi())},
                                         {"bank", qtext(texts.accountKindBank())}});
  modes->setObjectName("expense-mode");
  column->addWidget(modes);
  // The draft's mode is "cash" at this point, so the picker opens on the account kind for cash.
  auto* picker = new pickers::AccountPicker(context.graph, context.texts(), pickers::accountKindFor(draft->mode),
                                            std::nullopt,
                                            [draft](const std::optional<std::string>& id) { draft->accountId = id; });
  picker->setObjectName("expense-account");
  column->addWidget(picker);
  // Draft and picker are reset together. After cash with an account chosen, a switch to "upi"
  // leaves no account in the draft, so a cash account can't be recorded against a UPI payment.
  QObject::connect(modes, &ui::SegmentedSwitch::valueChanged, dialog, [draft, picker](const QString& value) {
    draft->mode = value.toStdString();
    draft->accountId.reset();  // an account of the old mode's kind
    picker->setChoice(pickers::accountKindFor(draft->mode), std::nullopt);
  });

  auto* noteLabel = fieldLabel(texts.note() + " " + texts.optional(), "expense-note-label");
  column->addWidget(noteLabel);
  auto* note = new QLineEdit;
  note->setObjectName("expense-note");
  noteLabel->setBuddy(note);
  column->addWidget(note);

  auto* closing = new QHBoxLayout;
  closing->addStretch(1);
  auto* cancel = ui::makeButton(qtext(texts.filesCancel()), "text", "expense-cancel");
  auto* save = ui::makeButton(qtext(texts.save()), nullptr, "save-expense");
  save->setDefault(true);
  closing->addWidget(cancel);
  closing->addWidget(save);
  column->addLayout(closing);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

  // Kept outside the dialog so that it can be read after the close without touching any widget. It
  // stays empty on Cancel.
  auto result = std::make_shared<std::optional<NewExpense>>();
  QObject::connect(save, &QPushButton::clicked, dialog, [=, &context] {
    draft->amount = amount->text().toStdString();
    draft->note = note->text().toStdString();
    const ExpenseChecked checked = checkExpense(context.texts(), *draft);
    // Both notes are refreshed on every try, so an error that has been put right disappears even
    // when the other one remains.
    ui::showNote(amountError, checked.amountError);
    ui::showNote(categoryError, checked.categoryError);
    // With both errors set, the focus goes to the amount, the first of the two on the sheet.
    if (!checked.expense) {
      (checked.amountError ? static_cast<QWidget*>(amount) : static_cast<QWidget*>(chips))->setFocus();
      return;
    }
    *result = checked.expense;
    dialog->accept();
  });
  for (QLineEdit* edit : {amount, note}) QObject::connect(edit, &QLineEdit::returnPressed, save, &QPushButton::click);
  // A zero timer fires only when the event loop runs again, so the focus is set after the code
  // below has started opening the dialog.
  QTimer::singleShot(0, amount, [edit = QPointer<QLineEdit>(amount)] {
    if (edit) edit->setFocus();
  });
  co_await ui::openUntilClosed(dialog);
  co_return *result;
}

QCoro::Task<void> showAddExpense(QWidget* screen, app::PageContext& context) {
  // The screen can be destroyed while the sheet is open; the guard then turns null and a failure
  // is not shown on it.
  QPointer<QWidget> guard(screen);
  auto asking = askExpense(screen, context);
  const std::optional<NewExpense> expense = co_await std::move(asking);
  if (!expense) co_return;
  try {
    context.graph.repository()->money().addExpense(expense->amountPaise, expense->category, expense->date,
                                                             expense->mode, expense->accountId, expense->note);
  } catch (...) {
    // Nothing is rethrown, so a caller awaiting this task is not told that the recording failed.
    if (guard) {
      // The frame has no message bar of its own: the bar then goes over its window.
      if (ui::MessageBarHost::of(guard) != nullptr) {
        ui::showError(guard, context.texts(), std::current_exception());
      } else {
        ui::showErrorOver(guard, context.texts(), std::current_exception());
      }
    }
  }
}

}  // namespace tamvio::features
