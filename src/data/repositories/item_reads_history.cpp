// An item's life: its document lines and the movements no document explains.
#include "data/local/tables/all_tables.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/query_support.h"

namespace tamvio::data::repositories {

LiveQuery<std::vector<ProductMove>> ItemReads::productHistory(std::string itemId) const {
  // Within a day the movements (sorted by their date text) come before the
  // lines (by finalisation time, an integer): SQLite orders texts after
  // integers. A movement counts as unexplained when its source is no
  // document and no document line; both are looked up by primary key.
  static const std::string sql =
      "SELECT 'doc' AS row_kind, i.id AS doc_id, i.type AS type, i.status AS status, " TAMVIO_BILL_NUMBER_SQL
      " AS number, pt.name AS party, i.invoice_date AS day, l.qty_milli AS qty, l.unit AS unit, "
      "l.unit_size_milli AS size, l.unit_price_paise AS price, i.total_paise AS total, "
      "min((i.total_paise - i.tds_paise + i.tcs_paise), coalesce((SELECT sum(a.amount_paise) FROM payment_allocations a "
      "JOIN payments p ON p.id = a.payment_id AND p.status = 'active' WHERE a.invoice_id = i.id), 0)) AS paid, "
      "i.finalized_at AS sort "
      "FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id JOIN invoice_series s ON s.id = i.series_id "
      "LEFT JOIN parties pt ON pt.id = i.party_id WHERE l.item_id = ?1 "
      "UNION ALL "
      "SELECT 'move', m.source_id, m.kind, NULL, NULL, m.note, m.occurred_on, m.qty_delta_milli, NULL, 1000, NULL, "
      "NULL, NULL, m.occurred_on FROM stock_movements m WHERE m.item_id = ?1 AND (m.source_id IS NULL "
      "OR m.kind IN ('opening', 'adjustment') OR (NOT EXISTS (SELECT 1 FROM invoices x WHERE x.id = m.source_id) "
      "AND NOT EXISTS (SELECT 1 FROM invoice_lines x WHERE x.id = m.source_id))) "
      "ORDER BY day DESC, sort DESC";
  return liveView(*database_,
                  tablesOf<local::Invoice, local::InvoiceLine, local::StockMovement, local::Party, local::Payment,
                           local::PaymentAllocation>(),
                  [id = std::move(itemId)](sql::Connection& connection) {
                    return mapRows(connection, sql, {id}, [](const sql::Statement& row) {
                      const bool document = textOf(row, "row_kind") == "doc";
                      std::string type = textOf(row, "type");
                      const auto kind = document ? domain::documents::findDocumentKind(type) : std::nullopt;
                      return ProductMove{document,                      optionalText(row, "doc_id"),
                                         std::move(type),               kind,
                                         optionalText(row, "status"),   optionalText(row, "number"),
                                         optionalText(row, "party"),    textOf(row, "day"),
                                         integerOf(row, "qty"),         optionalText(row, "unit"),
                                         integerOf(row, "size"),        optionalInteger(row, "price"),
                                         optionalInteger(row, "total"), optionalInteger(row, "paid")};
                    });
                  });
}

}  // namespace tamvio::data::repositories
