/*
 * Shows one month's expenses in a drawn list and lets those with the right add or cancel them.
 * showMonth picks the month and its live view, and redraw turns the view's present state into an
 * error, a loading sign or the list with its total. The live views call redraw again on a change,
 * so adding and cancelling do not touch the list themselves. The list's content is made on the
 * first data, kept while the month changes, and made anew after an error has taken its place.
 * Cancelling waits for an answer, during which the page may be closed; alive_ tells it so.
 */
#include "features/expenses/expenses_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "core/money.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/money_commands.h"
#include "domain/rights/held_rights.h"
#include "features/common/expenses/add_expense.h"
#include "features/common/pickers/account_picker.h"
#include "features/reports/expense_categories.h"
#include "l10n/areas/common_pickers.h"
#include "l10n/areas/expenses.h"
#include "l10n/areas/reports.h"
#include "ui/async_view.h"
#include "ui/buttons.h"
#include "ui/busy_run.h"
#include "ui/empty_state.h"
#include "ui/floating_action_button.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"
#include "ui/shown_text.h"

namespace tamvio::features::expenses {

namespace repo = data::repositories;
using ui::qtext;

namespace {

// The cast is unchecked: the index must come from a list whose model is a LookRowsModel of
// ExpenseLine, as ExpenseList's is.
const ExpenseLine& lineOf(const QModelIndex& index) {
  return static_cast<const ui::LookRowsModel<ExpenseLine>*>(index.model())->rowAt(index);
}

// A category's heading: its label and what the month spent on it.
class GroupLook : public ui::RowLook {
public:
  // The labels start empty because the look belongs to a kind of row, not to one row; showRow
  // fills them for the row at hand.
  GroupLook() {
    setProperty("part", "expense-group-");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 12, 0, 2);
    title_ = ui::plainLabel(std::string(), {.style = "titleMedium", .wraps = true}, this);
    title_->setProperty("part", "expense-group-title-");
    total_ = ui::plainLabel(std::string(), {.style = "titleMedium"}, this);
    total_->setProperty("part", "expense-group-total-");
    row->addWidget(title_, 1);
    row->addWidget(total_, 0, Qt::AlignRight | Qt::AlignVCenter);
  }
  void showRow(const QModelIndex& index) override {
    const ExpenseLine& line = lineOf(index);
    ui::setShownText(title_, qtext(line.title));
    ui::setShownText(total_, qtext(line.amount));
  }

private:
  QLabel* title_;
  QLabel* total_;
};

// One expense: what it was for, when and how it was paid, its amount, and
// its cancel button (a cancelled one says so instead).
class ExpenseLook : public ui::RowLook {
public:
  // Without the right to change expenses the rows offer no cancel.
  ExpenseLook(const l10n::ExpensesTexts& texts, bool mayCancel) : mayCancel_(mayCancel) {
    setProperty("part", "expense-");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 0, 4);
    auto* words = new QVBoxLayout;
    words->setSpacing(0);
    title_ = ui::plainLabel(std::string(), {.style = "bodyLarge", .wraps = true}, this);
    title_->setProperty("part", "expense-title-");
    detail_ = ui::plainLabel(std::string(), {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
    detail_->setProperty("part", "expense-detail-");
    words->addWidget(title_);
    words->addWidget(detail_);
    row->addLayout(words, 1);
    auto* side = new QHBoxLayout;
    side->setSpacing(4);
    amount_ = ui::plainLabel(std::string(), {.style = "bodyLarge"}, this);
    amount_->setProperty("part", "expense-amount-");
    amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    side->addWidget(amount_, 0, Qt::AlignVCenter);
    cancelled_ = ui::plainLabel(texts.cancelled(), {.style = "labelLarge", .tone = "error"}, this);
    cancelled_->setProperty("part", "expense-cancelled-");
    cancelled_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    side->addWidget(cancelled_, 0, Qt::AlignVCenter);
    // A small round button per row; its words are its tooltip and its name for screen readers.
    cancel_ = ui::iconButton("close", nullptr);
    // The button is made without a parent, so it is given one here before its words are set.
    cancel_->setParent(this);
    cancel_->setToolTip(qtext(texts.cancelExpense()));
    cancel_->setAccessibleName(qtext(texts.cancelExpense()));
    // makeContent's press handler compares against this very text, so the two must change
    // together.
    cancel_->setProperty("part", "cancel-expense-");
    side->addWidget(cancel_, 0, Qt::AlignVCenter);
    row->addLayout(side);
  }
  // The same look serves row after row, so whatever depends on the line must be set both ways
  // here. Anything left alone would carry over from the row shown before.
  void showRow(const QModelIndex& index) override {
    const ExpenseLine& line = lineOf(index);
    ui::setShownText(title_, qtext(line.title));
    ui::setShownText(detail_, qtext(line.detail));
    ui::setShownText(amount_, qtext(line.amount));
    // A cancelled amount no longer counts: drawn struck through.
    QFont font = amount_->font();
    // The font is set just when the strike-through differs, which spares the label a needless font
    // change for a run of rows alike.
    if (font.strikeOut() != line.cancelled) {
      font.setStrikeOut(line.cancelled);
      amount_->setFont(font);
    }
    cancelled_->setVisible(line.cancelled);
    // An active expense has the button if the right is held and nothing otherwise; a cancelled one
    // has the word in its place, whoever looks.
    cancel_->setVisible(mayCancel_ && !line.cancelled);
  }

private:
  bool mayCancel_;
  QLabel* title_;
  QLabel* detail_;
  QLabel* amount_;
  QLabel* cancelled_;
  QPushButton* cancel_;
};

}  // namespace

// The model is a member and is built after the base list, so it can be set only in the body.
ExpenseList::ExpenseList(Press press, QWidget* parent) : ui::LookList(std::move(press), parent), model_(this) {
  setObjectName("expenses-list");
  setFrameShape(QFrame::NoFrame);
  setViewportMargins(0, 0, 0, 80);  // room for the floating button under the last row
  setModel(&model_);
}

// month_ copies thisMonth_, so thisMonth_ has to stay declared before it in the class. Both come
// from the business date at the time the page is made, and thisMonth_ does not change after that.
ExpensesScreen::ExpensesScreen(app::PageContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      dates_(context.texts().localeName()),
      thisMonth_(monthOfDay(core::BusinessDate::today(context.clock))),
      month_(thisMonth_),
      mayChange_(domain::rights::holdsRight(context.graph.editRights(), "expenses")) {
  setObjectName("expenses-screen");
  new ui::MessageBarHost(this);
  const l10n::ExpensesTexts& texts = context_.texts();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 0);
  column->addWidget(ui::plainLabel(texts.expensesTitle(), {.style = "titleLarge", .wraps = true, .name = "expenses-title"}));

  auto* bar = new QWidget;
  auto* switcher = new QHBoxLayout(bar);
  switcher->setContentsMargins(0, 0, 0, 0);
  previous_ = ui::iconButton("chevron_left", "expenses-previous-month");
  previous_->setToolTip(qtext(texts.staffPreviousMonth()));
  previous_->setAccessibleName(qtext(texts.staffPreviousMonth()));
  monthLabel_ = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true, .name = "expenses-month"});
  monthLabel_->setAlignment(Qt::AlignCenter);
  next_ = ui::iconButton("chevron_right", "expenses-next-month");
  next_->setToolTip(qtext(texts.staffNextMonth()));
  next_->setAccessibleName(qtext(texts.staffNextMonth()));
  switcher->addWidget(previous_);
  switcher->addWidget(monthLabel_, 1);
  switcher->addWidget(next_);
  column->addWidget(new ui::Narrow(bar, 640));
  // Both buttons step from month_ as it stands at the click, not from the month shown when they
  // were connected.
  connect(previous_, &QPushButton::clicked, this, [this] { showMonth(shiftMonth(month_, -1)); });
  connect(next_, &QPushButton::clicked, this, [this] { showMonth(shiftMonth(month_, 1)); });

  body_ = new ui::AsyncView(texts);
  body_->setObjectName("expenses-body");
  column->addWidget(body_, 1);
  // Something stands in the body until showMonth, at the end of the constructor, has a state to
  // show.
  body_->showLoading();

  add_ = new ui::FloatingActionButton("+", qtext(texts.addExpense()), this);
  add_->setObjectName("add-expense");
  // The click cannot wait for the dialog, so the task runs detached and ui::reportUnhandled is
  // handed over for what it may throw.
  connect(add_, &QPushButton::clicked, this, [this] {
    app::detached(showAddExpense(this, context_), ui::reportUnhandled);
  });
  add_->setVisible(mayChange_);  // those who only read the reports see the month

  // Account names are an extra: failing to get them costs the names alone, while failing to get
  // the expenses shows an error in showMonth.
  try {
    accounts_ = context_.graph.views().moneyAccounts();
    accountsListening_ = accounts_->changed.listen([this] { redraw(); });
  } catch (...) {
    accounts_.reset();  // the lines then go without account names
  }
  // Comes last because it uses the month label, the next button and the body made above.
  showMonth(month_);
}

// A cancel still waiting for its answer holds its own share of this flag, and reads it before
// touching the page again.
ExpensesScreen::~ExpensesScreen() { *alive_ = false; }

// Made when the first month shows and kept from month to month: the total
// over the list, or the empty month's words.
QWidget* ExpensesScreen::makeContent() {
  // content_ is the inner widget, while the Narrow around it is what gets returned. As a QPointer,
  // content_ turns null by itself once the widget is deleted, and redraw takes null as the sign to
  // call this again.
  const l10n::ExpensesTexts& texts = context_.texts();
  content_ = new QWidget;
  auto* inside = new QVBoxLayout(content_);
  inside->setContentsMargins(0, 0, 0, 0);
  totalRow_ = new QWidget;
  auto* totalLine = new QHBoxLayout(totalRow_);
  totalLine->setContentsMargins(0, 4, 0, 4);
  totalLabel_ = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true, .name = "expenses-total-label"});
  total_ = ui::plainLabel(QString(), {.style = "titleLarge", .name = "expenses-total"});
  totalLine->addWidget(totalLabel_, 1);
  totalLine->addWidget(total_, 0, Qt::AlignRight | Qt::AlignVCenter);
  inside->addWidget(totalRow_);
  // A press on another part of the row does nothing. The key handed on is the expense's id, since
  // the cancel button stands in expense rows and not in headings; cancel takes it by value, so a
  // redraw during the question cannot change it.
  list_ = new ExpenseList([this](const QModelIndex& index, const QString& part) {
    if (part == "cancel-expense-") app::detached(cancel(lineOf(index).key), ui::reportUnhandled);
  });
  // A look is registered under the number of its line kind, so a new ExpenseLineKind needs a look
  // of its own here.
  list_->addLook(static_cast<int>(ExpenseLineKind::group), new GroupLook);
  list_->addLook(static_cast<int>(ExpenseLineKind::expense), new ExpenseLook(context_.texts(), mayChange_));
  inside->addWidget(list_, 1);
  empty_ = new ui::EmptyState(qtext(texts.noExpensesYet()), "payments");
  empty_->setObjectName("expenses-empty");
  inside->addWidget(empty_, 1);
  return new ui::Narrow(content_, 760);
}

// Moves the page to a month given as "yyyy-MM". Later months are cut back by comparing text: with
// thisMonth_ "2026-04", asking for "2026-05" gives "2026-04".
void ExpensesScreen::showMonth(std::string month) {
  month_ = std::min(std::move(month), thisMonth_);  // no month after this one
  monthName_ = dates_.format(l10n::DatePattern::yearMonth, core::DateText::parse(month_ + "-01"));
  monthLabel_->setText(qtext(monthName_));
  // Off in the current month, on again as soon as an earlier one is shown.
  next_->setEnabled(month_ < thisMonth_);
  try {
    expenses_ = context_.graph.views().expenses(month_);
    // There is one listening_, so the new month's listening takes the place of the previous
    // month's.
    listening_ = expenses_->changed.listen([this] { redraw(); });
  } catch (...) {
    body_->showError(std::current_exception());
    return;
  }
  // Draws what the view holds now; waiting for a change could leave the page without the new
  // month's state.
  redraw();
}

// Run for a new month, for a change in its expenses and for a change in the accounts, so it works
// out the whole display from the views each time.
void ExpensesScreen::redraw() {
  // The accounts are listened to before the first month is chosen, so a change there could arrive
  // with no expenses view yet.
  if (!expenses_) return;
  const auto& value = expenses_->value();
  if (value.error()) {
    content_ = nullptr;  // the error view takes its place
    return body_->showError(value.error());
  }
  if (!value.hasValue()) {
    // Once there is content it stays in view while the next month loads, so the page does not
    // flicker through a loading sign.
    if (!content_) body_->showLoading();
    return;
  }
  // Comes before the filling below, which needs the list, the labels and the empty state that
  // makeContent creates.
  if (!content_) {
    body_->showData(makeContent());
    // Made after the floating button: Tab still goes from the month to the list, then to the button.
    ui::chainFocus({previous_, next_, list_, add_});
  }
  const repo::ExpenseMonth& month = *value.value();
  const l10n::ExpensesTexts& texts = context_.texts();
  ExpenseWords words;
  const l10n::ReportsTexts& labels = l10n::ReportsTexts::of(context_.texts());
  words.category = [&labels](std::string_view key) { return reports::expenseCategoryLabel(labels, key); };
  words.day = [](std::string_view day) { return core::DateText::shown(day); };
  // Without a value for the accounts the map stays empty, and the lines leave the account names
  // out.
  if (const auto* accounts = app::valueNow(accounts_)) {
    const l10n::CommonPickersTexts& pickerTexts = context_.texts();
    for (const auto& account : *accounts) {
      // A balance without an account id is passed over, as no expense could refer to it.
      if (account.accountId) words.accounts[*account.accountId] = pickers::accountLabel(pickerTexts, account);
    }
  }
  list_->show(expenseLines(texts, words, month));
  ui::setShownText(totalLabel_, qtext(texts.monthTotal(monthName_)));
  ui::setShownText(total_, qtext(core::Money(month.totalPaise()).format()));
  // Cancelled expenses count here: a month with nothing but cancelled ones shows its list, not the
  // empty words.
  const bool none = month.expenses.empty();
  totalRow_->setVisible(!none);
  list_->setVisible(!none);
  empty_->setVisible(none);
}

// Asks first and cancels on yes. The id is taken by value so that it lives in the coroutine
// through the wait.
QCoro::Task<void> ExpensesScreen::cancel(std::string expenseId) {
  // Copied before the wait, because alive_ itself is gone once the page is destroyed.
  const auto alive = alive_;
  const l10n::ExpensesTexts& texts = context_.texts();
  ui::Question question;
  question.key = "cancel-expense-dialog";
  question.title = qtext(texts.cancelExpense());
  question.text = qtext(texts.cancelExpenseConfirm());
  question.no = qtext(texts.keepExpense());
  question.yes = qtext(texts.cancelExpense());
  question.yesTone = "error";
  auto asking = ui::ask(this, std::move(question));
  const bool yes = co_await std::move(asking);
  // After the wait the page may no longer exist, so the flag is read before any member is used.
  if (!yes || !*alive) co_return;
  try {
    // Nothing is redrawn here; the list follows when the expenses view reports a change.
    context_.graph.repository()->money().cancelExpense(expenseId);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

}  // namespace tamvio::features::expenses
