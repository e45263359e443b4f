#pragma once
// What the add-expense sheet checks before it gives its expense back,
// without Qt: an amount above zero and a category; the note is kept only
// when it has more than spaces.
#include <cstdint>
#include <optional>
#include <string>

namespace tamvio::l10n {
class DisplayTexts;
}

namespace tamvio::features {

// The sheet as filled in.
struct ExpenseDraft {
  std::string amount;
  std::optional<std::string> category;
  std::string date;  // yyyy-MM-dd
  std::string mode = "cash";
  std::optional<std::string> accountId;
  std::string note;
};

// What the repository's add-expense is given.
struct NewExpense {
  std::int64_t amountPaise = 0;
  std::string category;
  std::string date;
  std::string mode;
  std::optional<std::string> accountId;
  std::optional<std::string> note;
  friend bool operator==(const NewExpense&, const NewExpense&) = default;
};

struct ExpenseChecked {
  std::optional<std::string> amountError;
  std::optional<std::string> categoryError;
  std::optional<NewExpense> expense;  // only when neither error is set
};

ExpenseChecked checkExpense(const l10n::DisplayTexts& texts, const ExpenseDraft& draft);

}  // namespace tamvio::features
