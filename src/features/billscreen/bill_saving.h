#pragma once
// The road from the active draft to a saved document: the bill preview and
// the save behind the create button and the shortcuts.
#include <optional>

#include <QCoro/QCoroTask>

#include "features/billscreen/bill_page_host.h"

class QWidget;

namespace tamvio::features::billpage {

// Checks, asks what only the user can answer, saves, prints when asked,
// closes the draft and opens the bill's view. `decided` is the action chosen
// in the preview, `first` the one asked for.
QCoro::Task<void> saveBill(BillPageHost& host, QWidget* page, std::optional<BillAction> decided = std::nullopt,
                           BillAction first = BillAction::save);
// The bill as it would print; may end in a save.
QCoro::Task<void> previewBill(BillPageHost& host, QWidget* page);

}  // namespace tamvio::features::billpage
