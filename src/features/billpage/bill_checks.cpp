/*
 * Two yes-or-no rules over a draft, with no state of their own, which the save sequence asks
 * before it looks at serial numbers or creates products.
 */
#include "features/billpage/bill_checks.h"

#include <algorithm>

#include "features/billpage/bill_draft.h"

namespace tamvio::features::billpage {

bool serialRow(const BillDraft& draft, const BillRow& row) {
  if (!row.item || !row.item->item.trackSerials || !row.item->item.trackStock) return false;
  return draft.kind == "sale" || draft.kind == "purchase" || draft.kind == "delivery_challan";
}

bool typedBecomesProduct(const BillDraft& draft, const std::vector<std::string>& rights) {
  const auto holds = [&rights](const char* right) { return std::ranges::find(rights, right) != rights.end(); };
  // The "purchases" right counts only on the supplier side.
  return holds("items") || holds("stock") || (draft.supplierSide() && holds("purchases"));
}

}  // namespace tamvio::features::billpage
