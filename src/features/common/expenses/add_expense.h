#pragma once
// The add-expense sheet: amount, what it was for, the day, how it was paid
// (and from which money account) and a note. The frame's new-document menu
// and the expenses page both open it.
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "features/common/expenses/expense_sheet_rules.h"

class QWidget;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features {

// The expense as typed; none when the sheet was closed. Records nothing.
QCoro::Task<std::optional<NewExpense>> askExpense(QWidget* parent, app::PageContext& context);

// Asks, then records what the sheet gave through the repository's
// add-expense; a refusal is shown on the screen. Done once the sheet is
// closed and its expense, if any, recorded.
QCoro::Task<void> showAddExpense(QWidget* screen, app::PageContext& context);

}  // namespace tamvio::features
