#pragma once
// What is still to be billed on a sale order's lines. The goods billed from
// the order (final sales made from it), per item in thousandths of the stock
// unit, are used up by the order's lines of that item in position order. A
// line without an item (a charge, shipping, a typed name) is used up whole by
// one billed line without an item of the same name, so that a charge is
// billed once. Pending quantities are in thousandths of each line's own unit.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::data::repositories {

struct OrderLineQty {
  std::optional<std::string> itemId;
  std::int64_t qtyMilli = 0;
  std::int64_t unitSizeMilli = 1000;
  std::string name{};  // matters only without an item
};

// One figure per line, in the lines' order (which must be position order).
// `billedFreeLines` counts the billed lines without an item by name.
std::vector<std::int64_t> pendingPerLine(const std::vector<OrderLineQty>& lines,
                                         std::map<std::string, std::int64_t> billedByItem,
                                         std::map<std::string, std::int64_t> billedFreeLines = {});

// The lines without an item on final sales made from a document, counted by
// source document and name (columns o, name, n); a caller adds its own
// condition and then billedFreeLinesGroup.
inline constexpr std::string_view billedFreeLinesSql =
    "SELECT b.source_document_id AS o, l.name, count(*) AS n FROM invoice_lines l "
    "JOIN invoices b ON b.id = l.invoice_id WHERE b.type = 'sale' AND b.status = 'final' "
    "AND l.item_id IS NULL AND b.source_document_id IS NOT NULL";
inline constexpr std::string_view billedFreeLinesGroup = " GROUP BY b.source_document_id, l.name";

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
