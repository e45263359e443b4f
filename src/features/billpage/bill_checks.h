#pragma once
// The rules of the checks the bill page runs before it saves a draft.
#include <string>
#include <vector>

namespace tamvio::features::billpage {

class BillDraft;
struct BillRow;

// The row needs serial numbers: its item tracks serials and stock, and the
// draft is a sale, a purchase or a delivery slip.
bool serialRow(const BillDraft& draft, const BillRow& row);

// A row with a free name is made a product when the bill is saved: the user
// may add items or stock, or the draft is on the supplier side and the user
// may record purchases.
bool typedBecomesProduct(const BillDraft& draft, const std::vector<std::string>& rights);

}  // namespace tamvio::features::billpage
