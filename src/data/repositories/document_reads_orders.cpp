// The reads of promised and lent goods: what is still to be billed on sale
// orders, the stock held back by open documents, the containers parties
// still hold and the loyalty standing of each party. Orders are read in
// set-wide statements (lines, then billed goods per order and item), never
// one statement per order, so that every final order counts however many
// there are.
#include <map>
#include <set>
#include <utility>

#include "data/local/tables/container_returns_table.h"
#include "data/local/tables/items_table.h"
#include "data/local/tables/parties_table.h"
#include "data/repositories/bill_select.h"
#include "data/repositories/order_pending.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/report_sql.h"
#include "data/repositories/report_values.h"
#include "data/repositories/result_row.h"
#include "domain/units/unit_conversion.h"

namespace tamvio::data::repositories {

namespace {

using namespace report_values;

// The condition names the alias i, so every statement that uses it must call the order's row i.
// Where sales are joined to their orders, the sale is therefore b.
constexpr std::string_view finalOrders = "i.type = 'sale_order' AND i.status = 'final'";

// A missing value is bound as SQL NULL, which containersHeld tests with "?1 IS NULL" to mean every
// party.
sql::SqlValue orNull(const std::optional<std::string>& value) {
  return value ? sql::SqlValue(*value) : sql::SqlValue();
}

// A NULL or absent number counts as 0.
std::int64_t integer(const ResultRow& row, std::string_view column) { return optInt(row, column).value_or(0); }

// Copies all rows out before returning, so callers can run other statements while they loop over
// the result. Values go in as arguments and not into the text, which lets the cached statement
// serve different ids.
std::vector<ResultRow> resultRows(sql::Connection& connection, const std::string& text,
                                  const std::vector<sql::SqlValue>& arguments = {}) {
  auto statement = connection.cached(text, [&] { return text; });
  statement->bindAll(arguments);
  return readResultRows(*statement);
}

// The order's lines (position order) paired with what is left to bill on each.
std::vector<OrderPending> withPending(std::vector<local::InvoiceLine> lines,
                                      std::map<std::string, std::int64_t> billedByItem,
                                      std::map<std::string, std::int64_t> billedFreeLines) {
  // pendingPerLine needs only these few fields, and they are copied before the lines are moved
  // into the result below.
  std::vector<OrderLineQty> quantities;
  quantities.reserve(lines.size());
  for (const local::InvoiceLine& line : lines) {
    quantities.push_back(OrderLineQty{.itemId = line.itemId, .qtyMilli = line.qtyMilli, .unitSizeMilli = line.unitSizeMilli,
                                      .name = line.name});
  }
  // Gives one quantity per line in the same order, which the loop below relies on to pair them by
  // index. Billed goods are used up line by line: with lines of 5 and 3 of one item and 6 billed,
  // the first has 0 left and the second 2.
  const std::vector<std::int64_t> pending =
      pendingPerLine(quantities, std::move(billedByItem), std::move(billedFreeLines));
  std::vector<OrderPending> result;
  result.reserve(lines.size());
  for (std::size_t n = 0; n < lines.size(); ++n) result.push_back(OrderPending{std::move(lines[n]), pending[n]});
  return result;
}

// Every final sale order's lines with their pending quantities, by order id.
std::map<std::string, std::vector<OrderPending>> pendingOfFinalOrders(sql::Connection& connection) {
  // The sort by order and position means each order's list fills up in position order, which
  // decides the line that billed goods are set against first.
  std::map<std::string, std::vector<local::InvoiceLine>> lines;
  for (local::InvoiceLine& line : readRows<local::InvoiceLine>(
           connection, "SELECT l.* FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id WHERE " +
                           std::string(finalOrders) + " ORDER BY l.invoice_id, l.position")) {
    lines[line.invoiceId].push_back(std::move(line));
  }
  // Sums what final sales made from each order have billed, per item: sales of 2000 and 3000 from
  // one order give 5000. Draft or binned sales use up nothing. The same conditions stand in
  // orderPending and must stay alike, or the two would disagree about an order.
  std::map<std::string, std::map<std::string, std::int64_t>> billed;
  for (const ResultRow& row : resultRows(
           connection, "SELECT b.source_document_id AS o, l.item_id, sum(" + report_sql::baseQty("l") +
                           ") AS q FROM invoice_lines l JOIN invoices b ON b.id = l.invoice_id "
                           "JOIN invoices i ON i.id = b.source_document_id "
                           "WHERE b.type = 'sale' AND b.status = 'final' AND l.item_id IS NOT NULL AND " +
                           std::string(finalOrders) + " GROUP BY b.source_document_id, l.item_id")) {
    billed[text(row, "o")][text(row, "item_id")] = integer(row, "q");
  }
  // Lines without an item cannot be matched by id, so they are matched by name. The statement
  // comes in two pieces so that orderPending can put its own condition before the grouping.
  std::map<std::string, std::map<std::string, std::int64_t>> billedFree;
  for (const ResultRow& row :
       resultRows(connection, std::string(billedFreeLinesSql) + std::string(billedFreeLinesGroup))) {
    billedFree[text(row, "o")][text(row, "name")] = integer(row, "n");
  }
  std::map<std::string, std::vector<OrderPending>> pending;
  // Walks the orders that have lines, so one without lines gets no entry. For an order with
  // nothing billed, the [] lookups create empty maps, and all its lines stay pending. The lines
  // are moved out and must not be used afterwards.
  for (auto& [orderId, orderLines] : lines) {
    pending[orderId] = withPending(std::move(orderLines), billed[orderId], billedFree[orderId]);
  }
  return pending;
}

bool anyPending(const std::vector<OrderPending>& lines) {
  for (const OrderPending& line : lines) {
    if (line.stillPending()) return true;
  }
  return false;
}

}  // namespace

// Works out one order with the same withPending as the set-wide reading. The id alone selects the
// lines: neither the type nor the status of the document is tested here, and an unknown id gives
// an empty list.
std::vector<OrderPending> DocumentReads::orderPending(const std::string& orderId) const {
  sql::Connection& connection = database_->connection();
  std::vector<local::InvoiceLine> lines =
      readRows<local::InvoiceLine>(connection, "SELECT * FROM invoice_lines WHERE invoice_id = ? ORDER BY position", {orderId});
  std::map<std::string, std::int64_t> billed;
  for (const ResultRow& row : resultRows(
           connection, "SELECT l.item_id, sum(" + report_sql::baseQty("l") +
                           ") AS q FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id "
                           "WHERE i.source_document_id = ? AND i.type = 'sale' AND i.status = 'final' "
                           "AND l.item_id IS NOT NULL GROUP BY l.item_id",
           {orderId})) {
    billed[text(row, "item_id")] = integer(row, "q");
  }
  std::map<std::string, std::int64_t> billedFree;
  // The order condition extends the WHERE part, so it has to stand between the two pieces, ahead
  // of the GROUP BY.
  for (const ResultRow& row : resultRows(connection,
                                         std::string(billedFreeLinesSql) + " AND b.source_document_id = ?" +
                                             std::string(billedFreeLinesGroup),
                                         {orderId})) {
    billedFree[text(row, "name")] = integer(row, "n");
  }
  return withPending(std::move(lines), std::move(billed), std::move(billedFree));
}

std::vector<BillSummary> DocumentReads::openOrders() const {
  sql::Connection& connection = database_->connection();
  // Worked out for all orders before the summaries are stepped through, so the loop below needs
  // only a map lookup per order.
  const std::map<std::string, std::vector<OrderPending>> pending = pendingOfFinalOrders(connection);
  const std::string text = std::string(billSummarySelect()) + " WHERE " + std::string(finalOrders) +
                           " ORDER BY i.finalized_at, i.number";
  auto statement = connection.cached(text, [&] { return text; });
  std::vector<BillSummary> open;
  while (statement->step()) {
    BillSummary order = billSummaryOf(*statement);
    // An order without lines is missing from the map and therefore does not count as open. The
    // lookup must come before the order is moved into the result.
    const auto found = pending.find(order.invoice.id);
    if (found != pending.end() && anyPending(found->second)) open.push_back(std::move(order));
  }
  return open;
}

// Picks the documents that hold goods, gathers the lines of each with the quantity still held, and
// turns every remaining line into one reservation.
std::vector<Reservation> DocumentReads::reservations(const std::string& today, const std::optional<std::string>& itemId,
                                                     const std::optional<std::string>& except) const {
  sql::Connection& connection = database_->connection();
  // Dates are yyyy-MM-dd text, so comparing them as text compares them as dates; a quotation valid
  // until today still holds, and so does one without an end date. Once a final sale or sale order
  // has been made from a proforma, quotation or challan, it drops out, so the same goods are not
  // held twice. Sale orders are exempt from that test, as partial billing merely lowers what they
  // hold.
  const std::vector<ResultRow> documents = resultRows(
      connection,
      "SELECT i.id, i.type, i.invoice_date, " + report_sql::billNumber("s", "i") +
          " AS number, coalesce(pt.name, i.cash_customer_name, '') AS party "
          "FROM invoices i JOIN invoice_series s ON s.id = i.series_id LEFT JOIN parties pt ON pt.id = i.party_id "
          "WHERE i.status = 'final' "
          "AND (i.type IN ('sale_order', 'proforma') OR (i.type = 'quotation' AND (i.valid_until IS NULL OR i.valid_until >= ?)) "
          "OR (i.type = 'delivery_challan' AND i.reserves_stock = 1)) "
          "AND (i.type = 'sale_order' OR NOT EXISTS (SELECT 1 FROM invoices b WHERE b.source_document_id = i.id "
          "AND b.status = 'final' AND b.type IN ('sale', 'sale_order'))) "
          "ORDER BY i.invoice_date, number",
      {today});
  // The pending quantities of all orders are read at most once, when the first sale order turns
  // up. The flag is separate from the map because a map without entries is also a valid result.
  std::map<std::string, std::vector<OrderPending>> orders;
  bool ordersRead = false;
  std::vector<Reservation> held;
  for (const ResultRow& document : documents) {
    const std::string id = text(document, "id");
    if (except && id == *except) continue;
    const std::string type = text(document, "type");
    std::vector<std::pair<local::InvoiceLine, std::int64_t>> lines;
    if (domain::documents::findDocumentKind(type) == domain::documents::DocumentKind::saleOrder) {
      if (!ordersRead) {
        orders = pendingOfFinalOrders(connection);
        ordersRead = true;
      }
      // Moving the lines out is fine because each document comes up once in this loop. An order
      // without lines gives an empty list.
      for (OrderPending& line : orders[id]) lines.emplace_back(std::move(line.line), line.pendingMilli);
    } else {
      // The other kinds have no partial billing here, so each line holds its full quantity.
      for (local::InvoiceLine& line : readRows<local::InvoiceLine>(
               connection, "SELECT * FROM invoice_lines WHERE invoice_id = ? ORDER BY position", {id})) {
        const std::int64_t qty = line.qtyMilli;
        lines.emplace_back(std::move(line), qty);
      }
    }
    for (const auto& [line, qty] : lines) {
      // Lines without an item touch no stock, and a fully billed order line has nothing left to
      // hold.
      if (!line.itemId || qty <= 0 || (itemId && *line.itemId != *itemId)) continue;
      // The quantity so far is in the line's own unit. It is converted to the stock unit so that
      // reservations of one item sold in different units can be added up, as reservedByItem does.
      held.push_back(Reservation{.documentId = id,
                                 .type = type,
                                 .number = text(document, "number"),
                                 .party = text(document, "party"),
                                 .date = text(document, "invoice_date"),
                                 .itemId = *line.itemId,
                                 .qtyMilli = domain::units::UnitConversion::stockQty(qty, line.unitSizeMilli)});
    }
  }
  return held;
}

// Adds up the reservations of all documents per item. An item with nothing reserved has no entry,
// so callers must read a missing one as 0.
std::map<std::string, std::int64_t> DocumentReads::reservedByItem(const std::string& today) const {
  std::map<std::string, std::int64_t> reserved;
  for (const Reservation& reservation : reservations(today)) reserved[reservation.itemId] += reservation.qtyMilli;
  return reserved;
}

// Containers held are those gone out on final sales and challans, less those on credit notes and
// those recorded as returned: 10 out on a challan, 2 credited and 3 returned leave 5. A sale line
// taken over from a challan line is skipped, since the challan already counted it; other lines of
// that sale still count. Only returnable items and documents with a party take part. HAVING drops
// settled pairs but keeps negative ones, where more came back than went out.
LiveQuery<std::vector<ContainerHeld>> MoneyReads::containersHeld(std::optional<std::string> partyId) const {
  static const std::string sqlText =
      "SELECT party_id, p.name AS party, item_id, it.name AS item, it.unit, sum(q) AS q FROM ("
      "SELECT i.party_id, l.item_id, CASE WHEN i.type = 'credit_note' THEN -1 ELSE 1 END * " +
      report_sql::baseQty("l") +
      " AS q FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id "
      "WHERE i.type IN ('sale', 'delivery_challan', 'credit_note') AND i.status = 'final' AND i.party_id IS NOT NULL "
      "AND NOT (i.type = 'sale' AND l.source_line_id IS NOT NULL AND EXISTS (SELECT 1 FROM invoice_lines sl "
      "JOIN invoices si ON si.id = sl.invoice_id WHERE sl.id = l.source_line_id AND si.type = 'delivery_challan')) "
      "UNION ALL SELECT party_id, item_id, -qty_milli FROM container_returns) "
      "JOIN items it ON it.id = item_id JOIN parties p ON p.id = party_id "
      "WHERE it.returnable = 1 AND (?1 IS NULL OR party_id = ?1) "
      "GROUP BY party_id, item_id HAVING sum(q) <> 0 ORDER BY p.name COLLATE NOCASE, it.name COLLATE NOCASE";
  // All five tables feed the sum or its names, so each must be listed for the live view to follow
  // its changes.
  const std::set<std::string> tables{std::string(local::InvoiceLine::tableName), std::string(local::Invoice::tableName),
                                     std::string(local::ContainerReturn::tableName), std::string(local::Item::tableName),
                                     std::string(local::Party::tableName)};
  // The closure takes the database pointer and the party id, not this object, so the query can
  // outlive the MoneyReads that made it. The SQL text is static and needs no capture.
  return LiveQuery<std::vector<ContainerHeld>>(
      *database_, tables, [database = database_, partyId = std::move(partyId)] {
        std::vector<ContainerHeld> held;
        for (const ResultRow& row : resultRows(database->connection(), sqlText, {orNull(partyId)})) {
          held.push_back(ContainerHeld{.party = text(row, "party"),
                                       .itemId = text(row, "item_id"),
                                       .item = text(row, "item"),
                                       .qtyMilli = integer(row, "q")});
        }
        return held;
      });
}

}  // namespace tamvio::data::repositories
