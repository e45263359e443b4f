#pragma once
// What the expenses pages show, worked out without Qt: the month's
// expenses grouped by category (the biggest spending first, each group's
// active total in its heading, cancelled ones kept in their group), the
// month keys of the month switch, and the service list's rows.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/repositories/money_rows.h"
#include "data/repositories/service_due.h"

namespace tamvio::l10n {
class ExpensesTexts;
}

namespace tamvio::features::expenses {

// ---- The month's expenses

enum class ExpenseLineKind { group, expense };

struct ExpenseLine {
  ExpenseLineKind kind = ExpenseLineKind::expense;
  std::string key;     // the category of a group, the id of an expense
  std::string title;   // the category's label; an expense's note, else its category's label
  std::string amount;  // "₹1,200.00"
  std::string detail;  // an expense's day, how it was paid and who recorded it
  bool cancelled = false;
  friend bool operator==(const ExpenseLine&, const ExpenseLine&) = default;
};

// What the lines need besides the month: the labels of categories, of
// money accounts by id and of days.
struct ExpenseWords {
  std::function<std::string(std::string_view category)> category;
  std::map<std::string, std::string> accounts;
  std::function<std::string(std::string_view day)> day;
};

std::vector<ExpenseLine> expenseLines(const l10n::ExpensesTexts& texts, const ExpenseWords& words,
                                      const data::repositories::ExpenseMonth& month);

// "yyyy-MM" of a "yyyy-MM-dd" day, and the month that many months away.
std::string monthOfDay(std::string_view day);
std::string shiftMonth(std::string_view month, int months);

// ---- Services falling due

// The "yyyy-MM-dd" day that many days after the day.
std::string daysAfter(std::string_view day, int days);

struct ServiceLine {
  std::string key;  // the bill line's id
  std::string billId;
  std::string customer;
  std::string product;
  std::string due;   // "Due 12/04/2026"
  std::string bill;  // "INV-0012 · 02/01/2026"
  bool overdue = false;
  friend bool operator==(const ServiceLine&, const ServiceLine&) = default;
};

// Overdue first (the earliest due at the top), then those due within the week.
std::vector<ServiceLine> serviceLines(const l10n::ExpensesTexts& texts, std::vector<data::repositories::ServiceDue> due,
                                      std::string_view today);

}  // namespace tamvio::features::expenses
