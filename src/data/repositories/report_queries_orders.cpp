// The pending-orders report: every final sale order with a line still to
// be billed, read in three set-wide statements rather than one per order.
#include <algorithm>

#include "core/int_math.h"
#include "data/repositories/order_pending.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/report_sql.h"
#include "data/repositories/report_values.h"

namespace tamvio::data::repositories {

using core::IntMath;
using namespace report_values;

// Finds what is still to be billed on final sale orders. pendingOrders() reads orders, lines and
// billed quantities as whole sets and matches them in memory by order id, then hands one order at
// a time to pendingPerLine(). That function compares in base units and spends the billed amounts
// line by line from the top, so the order of the lines decides which of them is closed first. It
// works on its own copies of the billed maps and returns one figure per line, in the same order,
// in the line's own unit.
std::vector<std::int64_t> pendingPerLine(const std::vector<OrderLineQty>& lines,
                                         std::map<std::string, std::int64_t> billedByItem,
                                         std::map<std::string, std::int64_t> billedFreeLines) {
  std::vector<std::int64_t> pending;
  pending.reserve(lines.size());
  for (const OrderLineQty& line : lines) {
    // Both factors are in thousandths, so one thousand is divided out, with 500 added to round:
    // 2500 * 12000 gives 30000, or 2.5 boxes of 12 are 30 pieces.
    const std::int64_t ordered = IntMath::checked((IntMath::product(line.qtyMilli, line.unitSizeMilli) + 500) / 1000);
    std::int64_t used = 0;
    if (line.itemId) {
      // A reference, so what one line uses is gone for the next line of the same item. With 15000
      // billed, two lines of 10000 use 10000 and 5000, and the second stays open with 5000.
      std::int64_t& left = billedByItem[*line.itemId];
      // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
      used = std::clamp<std::int64_t>(left, 0, std::max<std::int64_t>(ordered, 0));
      left -= used;
    } else if (std::int64_t& left = billedFreeLines[line.name]; left > 0) {
      // Lines without an item are matched by name and counted, not measured: one billed line
      // closes one whole order line, whatever its quantity.
      used = std::max<std::int64_t>(ordered, 0);
      --left;
    }
    const std::int64_t open = ordered - used;
    // Goes back to the line's unit: 5000 open at a unit size of 12000 gives 417. A unit size of 0
    // makes ordered 0, so it returns 0 before the division.
    pending.push_back(open <= 0 ? 0 : IntMath::divHalfAway(IntMath::product(open, 1000), line.unitSizeMilli));
  }
  return pending;
}

// Values are bound in the order of the placeholders, and the rows are read out before the
// statement goes away.
std::vector<ResultRow> ReportQueries::wholeBusinessRows(std::string_view sql,
                                                        const std::vector<sql::SqlValue>& arguments) const {
  sql::Statement statement(database_->connection(), std::string(sql));
  statement.bindAll(arguments);
  return readResultRows(statement);
}

std::vector<PendingOrderRow> ReportQueries::pendingOrders() const {
  static constexpr const char* finalOrders = "i.type = 'sale_order' AND i.status = 'final'";
  // Oldest saved first.
  const std::vector<ResultRow> orders = wholeBusinessRows(
      "SELECT i.id, " + report_sql::billNumber("s", "i") +
      " AS number, i.invoice_date, i.valid_until, coalesce(pt.name, '') AS party "
      "FROM invoices i JOIN invoice_series s ON s.id = i.series_id LEFT JOIN parties pt ON pt.id = i.party_id "
      "WHERE " + std::string(finalOrders) + " ORDER BY i.finalized_at, i.number");
  std::map<std::string, std::vector<ResultRow>> lines;
  // Sorting by position gives pendingPerLine() the lines in the order of the document.
  for (ResultRow& row : wholeBusinessRows("SELECT l.invoice_id, l.item_id, l.name, l.unit, l.qty_milli, "
                                          "l.unit_size_milli FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id "
                                          "WHERE " + std::string(finalOrders) + " ORDER BY l.invoice_id, l.position")) {
    lines[text(row, "invoice_id")].push_back(std::move(row));
  }
  std::map<std::string, std::map<std::string, std::int64_t>> billed;
  // Sums final sales that name the order as their source, per item, so several part bills of one
  // order add up.
  for (const ResultRow& row : wholeBusinessRows(
           "SELECT b.source_document_id AS o, l.item_id, sum(" + report_sql::baseQty("l") +
           ") AS q FROM invoice_lines l JOIN invoices b ON b.id = l.invoice_id "
           "JOIN invoices i ON i.id = b.source_document_id "
           "WHERE b.type = 'sale' AND b.status = 'final' AND l.item_id IS NOT NULL AND " + std::string(finalOrders) +
           " GROUP BY b.source_document_id, l.item_id")) {
    billed[text(row, "o")][text(row, "item_id")] = intColumn(row, "q");
  }
  std::map<std::string, std::map<std::string, std::int64_t>> billedFree;
  for (const ResultRow& row : wholeBusinessRows(std::string(billedFreeLinesSql) + std::string(billedFreeLinesGroup))) {
    billedFree[text(row, "o")][text(row, "name")] = intColumn(row, "n");
  }
  std::vector<PendingOrderRow> report;
  for (const ResultRow& order : orders) {
    const auto found = lines.find(text(order, "id"));
    // An order without lines has nothing pending and is skipped.
    if (found == lines.end()) continue;
    std::vector<OrderLineQty> quantities;
    for (const ResultRow& line : found->second) {
      quantities.push_back(OrderLineQty{.itemId = optText(line, "item_id"),
                                        .qtyMilli = intColumn(line, "qty_milli"),
                                        .unitSizeMilli = intColumn(line, "unit_size_milli"),
                                        .name = text(line, "name")});
    }
    // The index operator gives an empty map for an order with nothing billed, which leaves its
    // lines open in full.
    const std::vector<std::int64_t> pending = pendingPerLine(quantities, billed[text(order, "id")], billedFree[text(order, "id")]);
    for (std::size_t n = 0; n < pending.size(); ++n) {
      if (pending[n] <= 0) continue;
      // The figures come back in line order, so n finds the stored row that belongs to the figure.
      const ResultRow& line = found->second[n];
      report.push_back(PendingOrderRow{.number = text(order, "number"),
                                       .date = text(order, "invoice_date"),
                                       .validUntil = optText(order, "valid_until"),
                                       .party = text(order, "party"),
                                       .name = text(line, "name"),
                                       .unit = text(line, "unit"),
                                       .pendingMilli = pending[n],
                                       .orderedMilli = intColumn(line, "qty_milli")});
    }
  }
  return report;
}

}  // namespace tamvio::data::repositories
