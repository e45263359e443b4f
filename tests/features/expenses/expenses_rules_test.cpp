// The expenses pages' rules without Qt: how a month's expenses group, the
// month switch's keys, the service list's rows and the sheet's checks.
#include "features/expenses/expenses_rules.h"

#include <gtest/gtest.h>

#include "../english_texts.h"
#include "features/common/amount_validator.h"
#include "features/common/expenses/expense_sheet_rules.h"
#include "l10n/areas/display.h"
#include "l10n/areas/expenses.h"

namespace tamvio::features::expenses {
namespace {

namespace repo = data::repositories;

// Makes a cash expense with no note, account or creator, so a test sets only the fields it is
// about. The status is active unless the test passes another.
data::local::Expense expense(std::string id, std::string category, std::int64_t paise, std::string day,
                             std::string status = "active") {
  data::local::Expense made;
  made.id = std::move(id);
  made.category = std::move(category);
  made.amountPaise = paise;
  made.paidOn = std::move(day);
  made.mode = "cash";
  made.status = std::move(status);
  return made;
}

ExpenseWords words() {
  ExpenseWords made;
  made.category = [](std::string_view key) { return "<" + std::string(key) + ">"; };
  made.day = [](std::string_view day) { return std::string(day); };
  made.accounts = {{"acc-1", "Shop UPI"}};
  return made;
}

// Folds the lines into one string so that order, grouping and totals are compared at once. A group
// becomes its title and amount in square brackets, an expense becomes its key, and a cancelled one
// gets an (x), as in "[<repairs> ₹0.00] | x1 (x)".
std::string shape(const std::vector<ExpenseLine>& lines) {
  std::string out;
  for (const auto& line : lines) {
    if (!out.empty()) out += " | ";
    out += line.kind == ExpenseLineKind::group ? "[" + line.title + " " + line.amount + "]"
                                               : line.key + (line.cancelled ? " (x)" : "");
  }
  return out;
}

// Groups by total, the biggest first; equal totals keep the order of their
// newest expense; a group of only cancelled expenses comes last at zero and
// a cancelled expense stays in its group without counting.
TEST(ExpenseLines, GroupsByCategoryBiggestFirstWithCancelledKeptButNotCounted) {
  repo::ExpenseMonth month;
  month.expenses = {expense("t2", "tea_snacks", 4000, "2026-04-12"),
                    expense("x1", "repairs", 90000, "2026-04-11", "cancelled"),
                    expense("e1", "electricity", 264000, "2026-04-10"),
                    expense("p1", "phone_internet", 8000, "2026-04-09"),
                    expense("t1", "tea_snacks", 4000, "2026-04-08"),
                    expense("e0", "electricity", 5000, "2026-04-02", "cancelled")};
  // These totals leave cancelled expenses out: tea is 4000 + 4000 = 8000, electricity is 264000
  // without the 5000 of e0, and repairs has no entry at all. They are not in order of size, so the
  // sorting has to come from expenseLines.
  month.byCategory = {{"tea_snacks", 8000}, {"electricity", 264000}, {"phone_internet", 8000}};
  const auto lines = expenseLines(testing::english(), words(), month);
  // Tea and phone tie at ₹80.00. Tea goes first because its newest expense, t2 on the 12th, is
  // later than p1 on the 9th.
  EXPECT_EQ(shape(lines),
            "[<electricity> ₹2,640.00] | e1 | e0 (x) | [<tea_snacks> ₹80.00] | t2 | t1 | "
            "[<phone_internet> ₹80.00] | p1 | [<repairs> ₹0.00] | x1 (x)");
}

TEST(ExpenseLines, AnExpenseShowsItsNoteElseItsCategoryAndHowItWasPaid) {
  repo::ExpenseMonth month;
  auto rent = expense("r1", "rent", 1800000, "2026-04-01");
  rent.mode = "upi";
  rent.accountId = "acc-1";
  rent.note = "April rent";
  rent.createdByName = "Asha";
  auto tea = expense("t1", "tea_snacks", 3000, "2026-04-02");
  tea.accountId = "gone";  // an account no longer listed names nothing
  // Tea is passed in first, but rent has the larger total. The lines therefore run rent group,
  // rent, tea group, tea, which puts the two expenses at 1 and 3.
  month.expenses = {tea, rent};
  month.byCategory = {{"tea_snacks", 3000}, {"rent", 1800000}};
  const auto lines = expenseLines(testing::english(), words(), month);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].title, "April rent");
  EXPECT_EQ(lines[1].amount, "₹18,000.00");
  EXPECT_EQ(lines[1].detail, "2026-04-01 · UPI (Shop UPI) · By Asha");
  EXPECT_EQ(lines[3].title, "<tea_snacks>");
  // With an unknown account and no creator, the detail ends after the way of paying, with no empty
  // brackets or trailing dot.
  EXPECT_EQ(lines[3].detail, "2026-04-02 · Cash");
}

TEST(ExpenseLines, MonthKeysAndDaysCrossTheYear) {
  EXPECT_EQ(monthOfDay("2026-04-15"), "2026-04");
  EXPECT_EQ(shiftMonth("2026-01", -1), "2025-12");
  EXPECT_EQ(shiftMonth("2025-12", 1), "2026-01");
  // Fourteen months back is one year, to 2025-03, and two months more, to 2025-01. A shift may
  // therefore be longer than a year.
  EXPECT_EQ(shiftMonth("2026-03", -14), "2025-01");
  EXPECT_EQ(daysAfter("2026-12-28", 7), "2027-01-04");
  // 2028 is a leap year, so the day after 28 February is the 29th and not 1 March.
  EXPECT_EQ(daysAfter("2028-02-28", 1), "2028-02-29");
}

TEST(ServiceLines, TheEarliestDueFirstAndOverdueOnlyBeforeToday) {
  // The due dates are given as the 21st, the 9th and the 15th, so the expected order b, c, a can
  // only come from sorting.
  std::vector<repo::ServiceDue> due(3);
  due[0] = {.lineId = "a", .billId = "b1", .number = "INV-0002", .billDate = "2026-04-01", .itemName = "Fan",
            .customer = "", .phone = std::nullopt, .dueOn = "2026-04-21"};
  due[1] = {.lineId = "b", .billId = "b2", .number = "INV-0001", .billDate = "2026-03-10", .itemName = "Filter",
            .customer = "Meena", .phone = std::nullopt, .dueOn = "2026-04-09"};
  due[2] = {.lineId = "c", .billId = "b3", .number = "INV-0003", .billDate = "2026-03-16", .itemName = "RO",
            .customer = "Ravi", .phone = std::string("9822012345"), .dueOn = "2026-04-15"};
  const auto lines = serviceLines(testing::english(), due, "2026-04-15");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].key, "b");
  EXPECT_TRUE(lines[0].overdue);
  // Dates come in as year-month-day and are shown as day/month/year, in the due text and beside
  // the bill number alike.
  EXPECT_EQ(lines[0].due, "Due 09/04/2026");
  EXPECT_EQ(lines[0].bill, "INV-0001 · 10/03/2026");
  EXPECT_EQ(lines[0].customer, "Meena");
  EXPECT_EQ(lines[2].customer, "Walk-in customer") << "a walk-in sale without a name";
  EXPECT_EQ(lines[1].key, "c");
  EXPECT_FALSE(lines[1].overdue) << "due today is not yet overdue";
  // The phone number follows the name after a dot when there is one. Meena has none, so her line
  // is the name alone.
  EXPECT_EQ(lines[1].customer, "Ravi · 9822012345");
  EXPECT_EQ(lines[2].key, "a");
}

TEST(ExpenseSheet, ANoteOfSpacesIsNoNoteAndTheCategoryIsRequired) {
  const l10n::DisplayTexts& texts = testing::english();
  ExpenseDraft draft{.amount = "1,200", .category = std::nullopt, .date = "2026-04-15", .mode = "bank",
                     .accountId = std::string("acc-1"), .note = "   "};
  // Only the category is missing here. The amount with its comma passes, yet no expense is handed
  // out while any field has an error.
  ExpenseChecked checked = checkExpense(texts, draft);
  EXPECT_EQ(checked.categoryError, "Required");
  EXPECT_FALSE(checked.amountError.has_value());
  EXPECT_FALSE(checked.expense.has_value());
  draft.category = "rent";
  checked = checkExpense(texts, draft);
  ASSERT_TRUE(checked.expense.has_value());
  // The whole struct is compared, so this also checks that "1,200" became 120000 paise and that
  // the note of three spaces was dropped rather than stored.
  EXPECT_EQ(*checked.expense, (NewExpense{.amountPaise = 120000, .category = "rent", .date = "2026-04-15",
                                          .mode = "bank", .accountId = std::string("acc-1"), .note = std::nullopt}));
  // Zero is a readable number but not an amount to spend, so it gets the same message as text that
  // is no amount, and the expense that was ready a moment ago is withheld.
  draft.amount = "0";
  checked = checkExpense(texts, draft);
  EXPECT_EQ(checked.amountError, "Enter an amount like 120 or 120.50");
  EXPECT_FALSE(checked.expense.has_value());
}

}  // namespace
}  // namespace tamvio::features::expenses
