#pragma once
// Filling the empty last row of a draft, as the grid would, and keeping an
// empty row after it.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "features/bill/rules/bill_draft.h"

namespace tamvio::features::billpage::testing {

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
