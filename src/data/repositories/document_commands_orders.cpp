// DocumentCommands: bills from sale orders, a party's open bills, and the
// item price a bill line's price gives.
#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/int_math.h"
#include "data/local/sql/table_read.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_rules.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/order_pending.h"
#include "data/repositories/product_line.h"
#include "data/repositories/repository_gate.h"
#include "domain/documents/document_kind.h"

namespace tamvio::data::repositories {
namespace {

using core::IntMath;

// What is still to bill on each line of an order, in thousandths of the
// line's unit (the rule of pendingPerLine).
std::vector<std::pair<local::InvoiceLine, std::int64_t>> pendingLines(sql::Connection& connection,
                                                                      const std::string& orderId) {
  // Billed amounts are summed per item, not per order line. Each bill line is first brought to
  // thousandths of the base unit: qty 2000 at unit size 12000 gives (24000000 + 500) / 1000 =
  // 24000. Lines of one item billed in different units can then be added together.
  std::map<std::string, std::int64_t> billed;
  sql::Statement select(
      connection,
      "SELECT l.item_id, sum((l.qty_milli * l.unit_size_milli + 500) / 1000) AS q FROM invoice_lines l "
      "JOIN invoices i ON i.id = l.invoice_id WHERE i.source_document_id = ? AND i.type = 'sale' "
      "AND i.status = 'final' AND l.item_id IS NOT NULL GROUP BY l.item_id");
  select.bind(1, orderId);
  while (select.step()) billed[select.text(0)] = select.integer(1);
  // The query above leaves out lines without an item id, so what was billed on those is read
  // separately. The map is keyed by column 1 of the shared query and holds the quantity in column
  // 2.
  std::map<std::string, std::int64_t> billedFree;
  sql::Statement free(connection, std::string(billedFreeLinesSql) + " AND b.source_document_id = ?" +
                                      std::string(billedFreeLinesGroup));
  free.bind(1, orderId);
  while (free.step()) billedFree[free.text(1)] = free.integer(2);
  std::vector<local::InvoiceLine> lines =
      sql::selectRows<local::InvoiceLine>(connection, "WHERE invoice_id = ? ORDER BY position", {orderId});
  // Built in the order of lines and before the lines are moved out below, because each entry
  // copies the item id and name.
  std::vector<OrderLineQty> quantities;
  quantities.reserve(lines.size());
  for (const local::InvoiceLine& line : lines)
    quantities.push_back({line.itemId, line.qtyMilli, line.unitSizeMilli, line.name});
  const std::vector<std::int64_t> open = pendingPerLine(quantities, std::move(billed), std::move(billedFree));
  std::vector<std::pair<local::InvoiceLine, std::int64_t>> pending;
  pending.reserve(lines.size());
  // Pairs by index, so pendingPerLine has to answer one quantity per line in the order it was
  // given.
  for (std::size_t i = 0; i < lines.size(); ++i) pending.emplace_back(std::move(lines[i]), open[i]);
  return pending;
}

}  // namespace

// Works through the orders one by one and makes at most one bill for each. What is pending is read
// afresh inside the loop, so an order id given twice is measured against the bills stored by then.
std::vector<std::string> DocumentCommands::billsFromOrders(const std::vector<std::string>& orderIds) {
  gate_.require({"billing"});
  sql::Connection& connection = gate_.database_.connection();
  std::vector<std::string> made;
  for (const std::string& orderId : orderIds) {
    const local::Invoice order = sql::requireById<local::Invoice>(connection, orderId);
    // Another kind of document, or an order that is not final, is passed over without an error.
    // The answer can therefore be shorter than orderIds and must not be matched to it by position.
    if (domain::documents::findDocumentKind(order.type) != domain::documents::DocumentKind::saleOrder ||
        order.status != "final")
      continue;
    std::vector<BillLine> lines;
    for (const auto& [saved, pending] : pendingLines(connection, orderId)) {
      // Zero means the line is fully billed and a negative value that more was billed than
      // ordered; neither goes on the new bill.
      if (pending <= 0) continue;
      BillLine line = lineFrom(saved);
      // The links copied from the order line are dropped. The bill points to the order as a whole
      // through sourceDocumentId, and pendingLines counts by that.
      line.sourceLineId.reset();
      line.batchId.reset();
      line.qtyMilli = pending;
      // A line billed in full keeps its exact discount; a part takes its share. A discount of 1000
      // on qty 3000 with 1000 pending gives 1000 * 1000 / 3000 = 333. The test for a zero quantity
      // also keeps the division from dividing by zero.
      line.discountPaise = pending == saved.qtyMilli || saved.qtyMilli == 0
                               ? saved.discountPaise
                               : IntMath::divHalfAway(IntMath::product(saved.discountPaise, pending), saved.qtyMilli);
      lines.push_back(std::move(line));
    }
    if (lines.empty()) continue;
    BillRequest request;
    request.partyId = order.partyId;
    // This link is what lets a later run of pendingLines see the new bill's quantities as billed,
    // once the bill is final.
    request.sourceDocumentId = orderId;
    request.placeOfSupply = order.placeOfSupply;
    request.salesmanId = order.salesmanId;
    made.push_back(createBill(lines, request));
  }
  return made;
}

// Gives the final documents of one type for a party that still have something due, oldest first,
// as id and paise due. The due is worked out in the query from payments and notes and is not a
// stored balance.
std::vector<std::pair<std::string, std::int64_t>> DocumentCommands::openBills(const std::string& partyId,
                                                                              const std::string& type) {
  // Due is total less TDS plus TCS, less active payments, less final notes against the bill. A
  // total of 100000 with TDS 1000, paid 40000 and a note of 20000 leaves 39000. Allocations of a
  // payment that is not active drop out through the join, and an overpaid bill stops at 0.
  sql::Statement select(gate_.database_.connection(),
                        "SELECT i.id, max(0, (i.total_paise - i.tds_paise + i.tcs_paise) - coalesce(("
                        "SELECT sum(a.amount_paise) FROM payment_allocations a "
                        "JOIN payments p ON p.id = a.payment_id AND p.status = 'active' "
                        "WHERE a.invoice_id = i.id), 0) - coalesce(("
                        "SELECT sum(r.total_paise) FROM invoices r "
                        "WHERE r.source_document_id = i.id AND r.status = 'final' "
                        "AND r.type IN ('credit_note', 'debit_note')), 0)) AS due "
                        "FROM invoices i WHERE i.party_id = ? AND i.type = ? AND i.status = 'final' "
                        "ORDER BY i.invoice_date, i.number");
  select.bind(1, partyId).bind(2, type);
  std::vector<std::pair<std::string, std::int64_t>> open;
  while (select.step()) {
    if (select.integer(1) >= 1) open.emplace_back(select.text(0), select.integer(1));
  }
  return open;
}

// Answers just the fields that differ from the item as it stands, so an unchanged price gives an
// empty object. Nothing is stored here.
core::JsonObject DocumentCommands::priceChangesFromLine(const local::Item& item, bool priceIncludesTax,
                                                         std::int64_t unitPricePaise, bool purchaseSide,
                                                         std::int64_t unitSizeMilli) {
  // The unit size divides the price below, so zero has to be refused first.
  if (unitSizeMilli < 1) throw std::invalid_argument("A unit size must be at least 1.");
  // Turns the price of the line's unit into the price of the item's base size. At 12000 paise for
  // unit size 12000 and a base size of 1000, the price is 12000 * 1000 / 12000 = 1000 paise.
  const std::int64_t price = IntMath::divHalfAway(
      IntMath::product(unitPricePaise, ProductLine::priceBaseSize(item)), unitSizeMilli);
  core::JsonObject changes = core::JsonObject::object();
  if (purchaseSide) {
    if (item.purchasePricePaise != price) changes["purchase_price_paise"] = price;
    if (item.purchasePriceIncludesTax != priceIncludesTax) changes["purchase_price_includes_tax"] = priceIncludesTax;
  } else {
    if (item.salePricePaise != price) changes["sale_price_paise"] = price;
    if (item.priceIncludesTax != priceIncludesTax) changes["price_includes_tax"] = priceIncludesTax;
    // A new sale price clears the stored discount; a change of the tax flag alone leaves it. The
    // null is put in as a value, so the key is present in the changes and differs from a field
    // left untouched.
    if (changes.contains("sale_price_paise") && item.saleMrpDiscountBp) changes["sale_mrp_discount_bp"] = nullptr;
  }
  return changes;
}

// Reads the item from the database first, so the differences are taken against its stored prices
// and not against a copy the caller holds.
void DocumentCommands::setPriceFromLine(const std::string& itemId, bool priceIncludesTax,
                                         std::int64_t unitPricePaise, bool purchaseSide, std::int64_t unitSizeMilli) {
  const auto item = sql::requireById<local::Item>(gate_.database_.connection(), itemId);
  items_.updateItem(itemId, priceChangesFromLine(item, priceIncludesTax, unitPricePaise, purchaseSide, unitSizeMilli));
}

}  // namespace tamvio::data::repositories
