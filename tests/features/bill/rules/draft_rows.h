#pragma once
// Filling the empty last row of a draft, as the grid would, and keeping an
// empty row after it; the kind a table of cases spells as its stored code.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "features/bill/rules/bill_draft.h"

namespace tamvio::features::billpage::testing {

// Throws on a code of no kind, so that a misspelt case fails.
inline DocumentKind kindCoded(std::string_view code) { return domain::documents::findDocumentKind(code).value(); }

inline BillRow& fillRow(BillDraft& draft, std::optional<data::repositories::ItemStock> item, std::string typedName,
                        std::int64_t qtyMilli, std::int64_t pricePaise, std::int64_t rateBp = 0,
                        std::optional<domain::billing::LineDiscount> discount = {}) {
  BillRow& row = *draft.rows.back();
  row.item = std::move(item);
  row.typedName = std::move(typedName);
  row.qtyMilli = qtyMilli;
  row.pricePaise = pricePaise;
  row.taxRateBp = rateBp;
  row.discount = discount;
  draft.keepEmptyRow();
  return row;
}

}  // namespace tamvio::features::billpage::testing
