/*
 * Turns the month's expenses and the services falling due into rows of text for the pages to draw,
 * and does the month and day arithmetic on date keys. Nothing here keeps state: the functions take
 * their words and data as arguments and return new values. expenseLines writes a heading and then
 * that category's expenses, while serviceLines sorts the services and marks the overdue ones.
 * Dates travel as "yyyy-MM-dd" or "yyyy-MM" text, whose text order is also date order, so they are
 * compared without parsing.
 */
#include "features/expenses/expenses_rules.h"

#include <algorithm>
#include <chrono>

#include "core/date_text.h"
#include "core/money.h"
#include "l10n/areas/expenses.h"

namespace tamvio::features::expenses {

namespace repo = data::repositories;

namespace {

// A mode other than "upi" or "bank" reads as cash, an empty or unknown one too.
std::string modeLabel(const l10n::ExpensesTexts& texts, std::string_view mode) {
  if (mode == "upi") return texts.upi();
  if (mode == "bank") return texts.accountKindBank();
  return texts.accountKindCash();
}

std::string detailOf(const l10n::ExpensesTexts& texts, const ExpenseWords& words, const data::local::Expense& expense) {
  std::string detail = words.day(expense.paidOn) + " \u00b7 " + modeLabel(texts, expense.mode);
  // An account id missing from words.accounts, as when the accounts could not be read, leaves the
  // name out; the rest of the line stands.
  if (expense.accountId) {
    if (const auto found = words.accounts.find(*expense.accountId); found != words.accounts.end()) {
      detail += " (" + found->second + ")";
    }
  }
  if (expense.createdByName && !expense.createdByName->empty()) {
    detail += " \u00b7 " + texts.madeBy(*expense.createdByName);
  }
  return detail;
}

}  // namespace

std::vector<ExpenseLine> expenseLines(const l10n::ExpensesTexts& texts, const ExpenseWords& words,
                                      const repo::ExpenseMonth& month) {
  // Each category once, in the order its newest expense stands; then the
  // biggest active total first, cancelled-only groups (total 0) last.
  std::vector<std::string> order;
  for (const auto& expense : month.expenses) {
    if (std::find(order.begin(), order.end(), expense.category) == order.end()) order.push_back(expense.category);
  }
  // A category without an entry in byCategory counts as 0, so its heading still shows an amount.
  const auto totalOf = [&month](const std::string& category) {
    for (const auto& [key, paise] : month.byCategory) {
      if (key == category) return paise;
    }
    return std::int64_t{0};
  };
  // The sort has to be stable to keep the order above among equal totals: rent 500, food 0, fuel
  // 500 becomes rent, fuel, food.
  std::stable_sort(order.begin(), order.end(),
                   [&](const std::string& a, const std::string& b) { return totalOf(a) > totalOf(b); });

  std::vector<ExpenseLine> lines;
  lines.reserve(order.size() + month.expenses.size());
  for (const std::string& category : order) {
    const std::string label = words.category(category);
    lines.push_back({.kind = ExpenseLineKind::group,
                     .key = category,
                     .title = label,
                     .amount = core::Money(totalOf(category)).format(),
                     .detail = {},
                     .cancelled = false});
    // Walks the whole month again for each category, so the expenses of a group keep the order
    // they have in the month.
    for (const auto& expense : month.expenses) {
      if (expense.category != category) continue;
      const bool cancelled = expense.status == "cancelled";
      lines.push_back({.kind = ExpenseLineKind::expense,
                       .key = expense.id,
                       .title = expense.note && !expense.note->empty() ? *expense.note : label,
                       .amount = core::Money(expense.amountPaise).format(),
                       .detail = detailOf(texts, words, expense),
                       .cancelled = cancelled});
    }
  }
  return lines;
}

std::string monthOfDay(std::string_view day) { return std::string(day.substr(0, 7)); }

// Counts in whole months from the first day, which exists in every month, and carries over the
// year: "2026-01" with -1 gives "2025-12".
std::string shiftMonth(std::string_view month, int months) {
  const auto first = core::DateText::parse(std::string(month) + "-01");
  const std::chrono::year_month shifted = first.year() / first.month() + std::chrono::months{months};
  return monthOfDay(core::DateText::of(shifted / std::chrono::day{1}));
}

// Goes through a count of days, so month and year ends carry over: "2026-01-28" with 7 gives
// "2026-02-04".
std::string daysAfter(std::string_view day, int days) {
  const std::chrono::sys_days from{core::DateText::parse(day)};
  return core::DateText::of(std::chrono::year_month_day{from + std::chrono::days{days}});
}

// The name to call back, with the number to call; a walk-in sale without a name says so.
static std::string customerOf(const l10n::ExpensesTexts& texts, const repo::ServiceDue& service) {
  std::string who = service.customer.empty() ? texts.walkIn() : service.customer;
  if (service.phone && !service.phone->empty()) who += " \u00b7 " + *service.phone;
  return who;
}

// Takes its own copy of the services, as it sorts them in place. A service due today is not
// overdue yet; one due the day before is.
std::vector<ServiceLine> serviceLines(const l10n::ExpensesTexts& texts, std::vector<repo::ServiceDue> due,
                                      std::string_view today) {
  // The read gives them by due day already; kept so, whatever it gives.
  std::stable_sort(due.begin(), due.end(),
                   [](const repo::ServiceDue& a, const repo::ServiceDue& b) { return a.dueOn < b.dueOn; });
  std::vector<ServiceLine> lines;
  lines.reserve(due.size());
  for (const repo::ServiceDue& service : due) {
    lines.push_back({.key = service.lineId,
                     .billId = service.billId,
                     .customer = customerOf(texts, service),
                     .product = service.itemName,
                     .due = texts.serviceDueOn(core::DateText::shown(service.dueOn)),
                     .bill = service.number + " \u00b7 " + core::DateText::shown(service.billDate),
                     .overdue = service.dueOn < today});
  }
  return lines;
}

}  // namespace tamvio::features::expenses
