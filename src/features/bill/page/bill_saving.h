#pragma once
// The road from the active draft to a saved document: the checks before
// saving, the bill preview and the save behind the create button and the
// shortcuts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "data/repositories/bill_detail.h"
#include "data/repositories/bill_input.h"
#include "domain/tax/tax_calculator.h"
#include "features/bill/page/bill_page_host.h"

class QWidget;

namespace tamvio::features::billpage {

// Checks, asks what only the user can answer, saves, prints when asked,
// closes the draft and opens the bill's view. `decided` is the action chosen
// in the preview, `first` the one asked for.
QCoro::Task<void> saveBill(BillPageHost& host, QWidget* page, std::optional<BillAction> decided = std::nullopt,
                           BillAction first = BillAction::save);
// The bill as it would print; may end in a save.
QCoro::Task<void> previewBill(BillPageHost& host, QWidget* page);
// The bill exactly as saving the active draft would make it, with nothing
// kept: what the preview shows. None when a check stopped it (told) or the
// page is gone.
QCoro::Task<std::optional<data::repositories::BillDetail>> billAsSaved(BillPageHost& host, QWidget* page);

// The checks of the save plan (save_plan.h) in their order, each on fresh
// data: its questions asked, its refusal told. True when the save may go on;
// false when the user keeps editing, a check stops the save (its message
// shown) or the page or the draft is gone.
QCoro::Task<bool> checkBeforeSave(BillPageHost& host, QWidget* page, const BillDraft& draft,
                                  std::vector<data::repositories::BillLine> lines, domain::tax::InvoiceResult result,
                                  std::int64_t paidNowPaise);

// Frees a draft taken out of the open bills once the event under way, whose
// widgets may still point into it, is over.
void freeLater(std::unique_ptr<BillDraft> closed);

}  // namespace tamvio::features::billpage
