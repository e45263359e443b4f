/*
 * Turns the sheet's draft into an expense or into the errors to show. Both checks run before
 * returning, so the user sees both problems at once, and the expense is filled in only when
 * neither failed.
 */
#include "features/common/expenses/expense_sheet_rules.h"

#include "core/text.h"
#include "features/common/amount_validator.h"
#include "l10n/areas/display.h"

namespace tamvio::features {

ExpenseChecked checkExpense(const l10n::DisplayTexts& texts, const ExpenseDraft& draft) {
  ExpenseChecked checked;
  checked.amountError = amountValidator(texts, draft.amount);
  if (!draft.category || draft.category->empty()) checked.categoryError = texts.required();
  if (checked.amountError || checked.categoryError) return checked;
  const std::string note = core::trim(draft.note);
  // The parsed amount is dereferenced unchecked, so this must stay after the return above:
  // amountValidator has to refuse whatever amountPaise can't read.
  checked.expense = NewExpense{.amountPaise = *amountPaise(draft.amount),
                               .category = *draft.category,
                               .date = draft.date,
                               .mode = draft.mode,
                               .accountId = draft.accountId,
                               .note = note.empty() ? std::nullopt : std::optional<std::string>(note)};
  return checked;
}

}  // namespace tamvio::features
