#pragma once
// What is still to be billed on a sale order's lines. The goods billed from
// the order (final sales made from it), per item in thousandths of the stock
// unit, are used up by the order's lines of that item in position order; a
// line without an item stays fully pending. Pending quantities are in
// thousandths of each line's own unit.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tamvio::data::repositories {

struct OrderLineQty {
  std::optional<std::string> itemId;
  std::int64_t qtyMilli = 0;
  std::int64_t unitSizeMilli = 1000;
};

// One figure per line, in the lines' order (which must be position order).
std::vector<std::int64_t> pendingPerLine(const std::vector<OrderLineQty>& lines,
                                         std::map<std::string, std::int64_t> billedByItem);

// One line of the pending-orders report.
struct PendingOrderRow {
  std::string number;
  std::string date;
  std::optional<std::string> validUntil{};
  std::string party;  // empty without one
  std::string name;
  std::string unit;
  std::int64_t pendingMilli = 0;  // thousandths of the line's unit
  std::int64_t orderedMilli = 0;

  friend bool operator==(const PendingOrderRow&, const PendingOrderRow&) = default;
};

}  // namespace tamvio::data::repositories
