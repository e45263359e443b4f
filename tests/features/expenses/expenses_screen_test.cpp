// The expenses page and the add-expense sheet as a shopkeeper uses them:
// opened by the route over the sample shop, driven by clicks and keys.
#include "expenses_rig.h"

#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include "core/money.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "ui/message_bar.h"
#include "features/expenses/expenses_screen.h"

namespace tamvio::features::testing {
namespace {

class ExpensesPage : public ExpensesRig {
protected:
  // Opens the sheet from the page's floating button.
  QDialog* openSheet() {
    click("add-expense");
    return dialog("add-expense-dialog");
  }
  void type(QDialog* sheet, const char* name, const char* text) {
    auto* edit = find<QLineEdit>(name, sheet);
    ASSERT_NE(edit, nullptr) << name;
    edit->setFocus();
    edit->selectAll();
    const QString typed = QString::fromUtf8(text);
    bool ascii = true;
    for (const QChar c : typed) ascii = ascii && c.unicode() < 128;
    if (ascii) {
      QTest::keyClicks(edit, typed);
    } else {
      edit->insert(typed);  // pasted: the keys of the test cannot type ₹
    }
  }
  std::string errorIn(QDialog* sheet, const char* name) {
    auto* label = find<QLabel>(name, sheet);
    return label != nullptr ? label->text().toStdString() : "";
  }
  data::repositories::ExpenseMonth april() { return app::runOnce(graph->queries().money().expenses("2026-04")); }
  // April's active expenses of the category.
  std::vector<data::local::Expense> activeOf(const std::string& category) {
    std::vector<data::local::Expense> found;
    for (const auto& expense : april().expenses) {
      if (expense.category == category && expense.status == "active") found.push_back(expense);
    }
    return found;
  }
  expenses::ExpenseList* list() const { return find<expenses::ExpenseList>("expenses-list"); }
};

// Paid on UPI from the shop's UPI account: that account goes down by the
// amount and no other; cancelling it puts the money back and the page says
// the expense is cancelled and no longer counts it.
TEST_F(ExpensesPage, AnExpenseFromANamedAccountLowersItAndCancellingPutsItBack) {
  const std::string upi = books().money().addMoneyAccount(std::string("0042"), "bank", "Shop UPI", 1000000);
  const std::string savings = books().money().addMoneyAccount(std::nullopt, "bank", "Savings", 500000);
  open("/expenses");
  ASSERT_EQ(shownPage(), "expenses-screen");
  const std::string totalBefore = textOf("expenses-total");
  const std::int64_t monthBefore = april().totalPaise();

  QDialog* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  type(sheet, "expense-amount", "250.50");
  click("expense-category-transport", sheet);
  click("segment-upi", sheet);
  auto* box = find<QComboBox>("account-picker-box", sheet);
  ASSERT_NE(box, nullptr) << "two named bank accounts: the sheet asks which";
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0).toStdString(), "Bank / UPI");
  box->setFocus();
  for (int step = 0; step < box->count() && box->currentText() != "Shop UPI ••0042"; ++step) {
    QTest::keyClick(box, Qt::Key_Down);
  }
  letItSettle();
  ASSERT_EQ(box->currentText().toStdString(), "Shop UPI ••0042");
  type(sheet, "expense-note", "  Auto to the wholesaler  ");
  QTest::keyClick(find<QLineEdit>("expense-note", sheet), Qt::Key_Return);
  letItSettle();
  EXPECT_EQ(dialog("add-expense-dialog"), nullptr) << "Enter saves from the last field";

  std::optional<data::local::Expense> found;
  for (const auto& expense : activeOf("transport")) {
    if (expense.accountId) found = expense;
  }
  ASSERT_TRUE(found.has_value());
  const data::local::Expense saved = *found;
  EXPECT_EQ(saved.amountPaise, 25050);
  EXPECT_EQ(saved.mode, "upi");
  EXPECT_EQ(saved.accountId, upi);
  EXPECT_EQ(saved.paidOn, "2026-04-15");
  EXPECT_EQ(saved.note, "Auto to the wholesaler");
  EXPECT_EQ(balance("bank", upi), 1000000 - 25050);
  EXPECT_EQ(balance("bank", savings), 500000);
  EXPECT_EQ(april().totalPaise(), monthBefore + 25050);
  EXPECT_NE(textOf("expenses-total"), totalBefore);
  EXPECT_EQ(partText("expenses-list", "expense-title-" + saved.id), "Auto to the wholesaler");
  EXPECT_EQ(partText("expenses-list", "expense-detail-" + saved.id), "15/04/2026 · UPI (Shop UPI ••0042) · By Asha");

  tap("expenses-list", "cancel-expense-" + saved.id);
  QDialog* asked = dialog("cancel-expense-dialog");
  ASSERT_NE(asked, nullptr);
  click("cancel-expense-dialog-no", asked);
  EXPECT_EQ(balance("bank", upi), 1000000 - 25050) << "Keep changes nothing";

  tap("expenses-list", "cancel-expense-" + saved.id);
  click("cancel-expense-dialog-yes", dialog("cancel-expense-dialog"));
  EXPECT_EQ(balance("bank", upi), 1000000);
  EXPECT_EQ(april().totalPaise(), monthBefore);
  EXPECT_EQ(textOf("expenses-total"), totalBefore);
  EXPECT_EQ(partText("expenses-list", "expense-cancelled-" + saved.id), "Cancelled");
}

// From the keyboard alone: Tab goes from the month to the list (the next
// month being off), on along the rows' cancel buttons; Space asks, Escape
// keeps the expense, and the question's yes cancels it.
TEST_F(ExpensesPage, TheKeysReachAnExpenseAndCancelIt) {
  const std::string id = books().money().addExpense(12300, "repairs", "2026-04-14", "cash");
  open("/expenses");
  auto* previous = find<QAbstractButton>("expenses-previous-month");
  ASSERT_NE(previous, nullptr);
  previous->setFocus(Qt::TabFocusReason);
  QTest::keyClick(previous, Qt::Key_Tab);
  letItSettle();
  auto* shown = list();
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(shown->hasFocus()) << "focus on " << QApplication::focusWidget()->objectName().toStdString();
  const QString cancelKey = QString::fromStdString("cancel-expense-" + id);
  for (int step = 0; step < 40 && shown->keyPart() != cancelKey; ++step) QTest::keyClick(shown, Qt::Key_Tab);
  ASSERT_EQ(shown->keyPart(), cancelKey);
  QTest::keyClick(shown, Qt::Key_Space);
  letItSettle();
  QDialog* asked = dialog("cancel-expense-dialog");
  ASSERT_NE(asked, nullptr);
  QTest::keyClick(asked, Qt::Key_Escape);
  letItSettle();
  EXPECT_EQ(dialog("cancel-expense-dialog"), nullptr);
  EXPECT_EQ(activeOf("repairs").size(), 1u) << "Escape keeps it";
  QTest::keyClick(shown, Qt::Key_Space);
  letItSettle();
  asked = dialog("cancel-expense-dialog");
  ASSERT_NE(asked, nullptr);
  auto* yes = find<QAbstractButton>("cancel-expense-dialog-yes", asked);
  ASSERT_NE(yes, nullptr);
  yes->setFocus(Qt::TabFocusReason);
  QTest::keyClick(yes, Qt::Key_Space);
  letItSettle();
  EXPECT_TRUE(activeOf("repairs").empty());
  EXPECT_EQ(partText("expenses-list", "expense-cancelled-" + id), "Cancelled");
}

// The amount must read as more than zero; the sheet says so under the field
// and stays open, and a good amount is recorded as typed.
TEST_F(ExpensesPage, TheSheetRefusesAmountsThatAreNotAboveZero) {
  const std::string message = "Enter an amount like 120 or 120.50";
  struct Case {
    const char* typed;
    std::optional<std::int64_t> paise;  // none: refused
  };
  const Case cases[] = {{"", std::nullopt},       {"abc", std::nullopt},     {"0", std::nullopt},
                        {"0.00", std::nullopt},   {"-50", std::nullopt},     {"12.345", std::nullopt},
                        {"1O0", std::nullopt},    {"120", 12000},            {"120.50", 12050},
                        {"1,250.5", 125050},      {" ₹ 99 ", 9900}};
  open("/expenses");
  for (const Case& c : cases) {
    QDialog* sheet = openSheet();
    ASSERT_NE(sheet, nullptr) << c.typed;
    click("expense-category-repairs", sheet);
    type(sheet, "expense-amount", c.typed);
    click("save-expense", sheet);
    if (!c.paise) {
      ASSERT_EQ(dialog("add-expense-dialog"), sheet) << c.typed;
      EXPECT_EQ(errorIn(sheet, "expense-amount-error"), message) << c.typed;
      click("expense-cancel", sheet);
      EXPECT_TRUE(activeOf("repairs").empty()) << c.typed;
      continue;
    }
    EXPECT_EQ(dialog("add-expense-dialog"), nullptr) << c.typed;
    const auto repairs = activeOf("repairs");
    ASSERT_EQ(repairs.size(), 1u) << c.typed;
    const auto saved = repairs.front();
    EXPECT_EQ(saved.amountPaise, *c.paise) << c.typed;
    EXPECT_EQ(saved.mode, "cash") << c.typed;
    EXPECT_EQ(saved.accountId, std::nullopt) << c.typed;
    books().money().cancelExpense(saved.id);  // the next case starts from no repairs
    letItSettle();
  }
}

TEST_F(ExpensesPage, ASheetWithoutACategoryAsksForOneAndEscapeRecordsNothing) {
  open("/expenses");
  const std::size_t before = april().expenses.size();
  QDialog* sheet = openSheet();
  type(sheet, "expense-amount", "40");
  click("save-expense", sheet);
  ASSERT_EQ(dialog("add-expense-dialog"), sheet);
  EXPECT_EQ(errorIn(sheet, "expense-category-error"), "Required");
  EXPECT_EQ(errorIn(sheet, "expense-amount-error"), "");
  QTest::keyClick(sheet, Qt::Key_Escape);
  letItSettle();
  EXPECT_EQ(dialog("add-expense-dialog"), nullptr);
  EXPECT_EQ(april().expenses.size(), before);
}

// The day comes from the calendar, today at first and never after it.
TEST_F(ExpensesPage, TheDayIsPickedFromTheCalendarAndNeverAfterToday) {
  open("/expenses");
  QDialog* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(find<QAbstractButton>("expense-date", sheet)->text().toStdString(), "15/04/2026");
  click("expense-date", sheet);
  auto* calendar = sheet->findChild<QCalendarWidget*>("expense-date-picker");
  if (calendar == nullptr) calendar = root->findChild<QCalendarWidget*>("expense-date-picker");
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->maximumDate(), QDate(2026, 4, 15));
  calendar->setFocus();
  QTest::keyClick(calendar->focusWidget(), Qt::Key_Up);  // a week back
  QTest::keyClick(calendar->focusWidget(), Qt::Key_Return);
  letItSettle();
  EXPECT_EQ(find<QAbstractButton>("expense-date", sheet)->text().toStdString(), "08/04/2026");
  type(sheet, "expense-amount", "60");
  click("expense-category-repairs", sheet);
  click("save-expense", sheet);
  const auto repairs = activeOf("repairs");
  ASSERT_EQ(repairs.size(), 1u);
  EXPECT_EQ(repairs.front().paidOn, "2026-04-08");
}

// A refusal of the books is said over the page and nothing is recorded:
// here the books are closed up to today.
TEST_F(ExpensesPage, AnExpenseInClosedBooksIsRefusedWithAMessage) {
  books().settings().closeBooks(std::string("2026-04-15"));
  letItSettle();
  open("/expenses");
  QDialog* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  type(sheet, "expense-amount", "500");
  click("expense-category-repairs", sheet);
  click("save-expense", sheet);
  EXPECT_EQ(dialog("add-expense-dialog"), nullptr);
  EXPECT_TRUE(activeOf("repairs").empty());
  auto* bar = ui::MessageBarHost::of(find("expenses-screen"))->current();
  ASSERT_NE(bar, nullptr) << "the refusal is said";
  EXPECT_TRUE(bar->text().startsWith("The books are closed up to")) << bar->text().toStdString();
}

// The month is grouped by category, the biggest spending first, each heading
// with its own total; the month's total is the sum of the active ones. An
// earlier month without expenses says so and shows no total.
TEST_F(ExpensesPage, TheMonthIsGroupedByCategoryWithItsTotalAndAnEmptyMonthSaysSo) {
  books().money().addExpense(70000, "shop_supplies", "2026-04-03", "cash");
  const std::string cancelled = books().money().addExpense(99900, "shop_supplies", "2026-04-04", "cash");
  books().money().cancelExpense(cancelled);
  open("/expenses");
  EXPECT_EQ(textOf("expenses-month"), "April 2026");
  EXPECT_EQ(textOf("expenses-total-label"), "Total for April 2026");
  const auto month = april();
  EXPECT_EQ(textOf("expenses-total"), core::Money(month.totalPaise()).format());
  EXPECT_FALSE(find<QAbstractButton>("expenses-next-month")->isEnabled()) << "no month after this one";

  auto* shown = list();
  ASSERT_NE(shown, nullptr);
  std::vector<std::string> groups;
  std::int64_t previous = INT64_MAX;
  for (const auto& line : shown->lines()) {
    if (line.kind != expenses::ExpenseLineKind::group) continue;
    groups.push_back(line.key);
    const auto paise = core::Money::parsePaise(line.amount);
    ASSERT_TRUE(paise.has_value()) << line.amount;
    EXPECT_LE(*paise, previous) << line.key << " after a smaller group";
    previous = *paise;
  }
  EXPECT_EQ(groups.front(), "rent");
  EXPECT_EQ(partText("expenses-list", "expense-group-title-rent"), "Rent");
  EXPECT_EQ(partText("expenses-list", "expense-group-total-rent"), "₹18,000.00");
  EXPECT_EQ(partText("expenses-list", "expense-group-total-shop_supplies"), "₹700.00") << "the cancelled one left out";
  EXPECT_EQ(std::count(groups.begin(), groups.end(), "shop_supplies"), 1);
  EXPECT_EQ(partText("expenses-list", "expense-cancelled-" + cancelled), "Cancelled");

  click("expenses-previous-month");
  EXPECT_EQ(textOf("expenses-month"), "March 2026");
  EXPECT_NE(find("expenses-empty"), nullptr);
  EXPECT_EQ(find("expenses-total"), nullptr);
  EXPECT_EQ(list(), nullptr);
  click("expenses-next-month");
  EXPECT_EQ(textOf("expenses-month"), "April 2026");
  EXPECT_EQ(find("expenses-empty"), nullptr);
  EXPECT_NE(list(), nullptr);
}

// Reading the reports opens the month without changing it: no add button
// and no cancel on the rows.
TEST_F(ExpensesPage, WithoutTheExpensesRightThePageOnlyShowsTheMonth) {
  const std::string id = books().money().addExpense(12300, "repairs", "2026-04-14", "cash");
  signInAs({"reports"}, nullptr);
  letItSettle();
  open("/expenses");
  ASSERT_EQ(shownPage(), "expenses-screen");
  EXPECT_EQ(find("add-expense"), nullptr);
  EXPECT_EQ(partText("expenses-list", "expense-amount-" + id), "₹123.00");
  EXPECT_EQ(partText("expenses-list", "cancel-expense-" + id), "(not shown)");
}

// The frame's new-document menu offers the sheet where the user may add expenses.
TEST_F(ExpensesPage, TheNewMenuOpensTheSheetAndTheSideMenuListsThePage) {
  ASSERT_TRUE(static_cast<bool>(shellSlots.showAddExpense));
  EXPECT_TRUE(app::isOffered("/expenses"));
  EXPECT_TRUE(app::isOffered("/service-due"));
  open("/parties");
  shellSlots.showAddExpense(root.get());
  letItSettle();
  QDialog* sheet = dialog("add-expense-dialog");
  ASSERT_NE(sheet, nullptr);
  type(sheet, "expense-amount", "75");
  click("expense-category-other", sheet);
  click("save-expense", sheet);
  const auto other = activeOf("other");
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other.front().amountPaise, 7500);
}

}  // namespace
}  // namespace tamvio::features::testing
