// One document's live view, the quick search of documents, the earlier
// values of a bill field and the repeat-bill schedules.
#include <set>

#include "data/local/tables/all_tables.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/query_support.h"

namespace tamvio::data::repositories {

// The copied DocumentReads and the moved id live inside the closure, so the live query does not
// depend on the object or argument it was made from. The copy holds only a database pointer, so
// the database itself must outlive the query.
LiveQuery<std::optional<BillDetail>> DocumentReads::bill(std::string invoiceId) const {
  // Each run reads the document afresh, as the preview does, in one go.
  return LiveQuery<std::optional<BillDetail>>(*database_, billTables(),
                                              [queries = *this, id = std::move(invoiceId)] { return queries.billNow(id); });
}

std::vector<BillSummary> DocumentReads::findBills(std::string_view search, const std::optional<std::string>& createdBy,
                                           const std::optional<VisibleFirms>& firms) const {
  // The four alternatives stand in one pair of brackets because more conditions are appended with
  // AND. Without the brackets AND would bind tighter than OR, and a creator or firm limit would
  // apply to the last alternative alone.
  std::string sql =
      std::string(billSummarySelect()) + " WHERE i.status <> 'deleted' AND (replace(" TAMVIO_BILL_NUMBER_SQL ", '-', '') LIKE ?" +
      std::string(likeEscape) + " OR " TAMVIO_BILL_NUMBER_SQL " LIKE ?" + std::string(likeEscape) +
      " OR pt.name LIKE ?" + std::string(likeEscape) +
      " OR EXISTS (SELECT 1 FROM json_each(i.custom_fields) f WHERE f.value LIKE ?" + std::string(likeEscape) + "))";
  // The first alternative compares both sides without dashes: a typed INV-A-0007 becomes INVA0007,
  // which is also what the stored number gives once its dashes are replaced.
  std::string withoutDashes;
  for (char c : search) {
    if (c != '-') withoutDashes += c;
  }
  const std::string pattern = containsPattern(search);
  // Bound by position: the dashless pattern belongs to the first LIKE, the plain one to the
  // number, the party name and the field values.
  std::vector<sql::SqlValue> arguments{containsPattern(withoutDashes), pattern, pattern, pattern};
  if (createdBy) {
    sql += " AND i.created_by = ?";
    arguments.emplace_back(*createdBy);
  }
  // The scope is added to the text and the arguments together, so it must come after the creator's
  // argument and before ORDER BY.
  if (firms) appendFirmScope(sql, arguments, *firms);
  // SQLite sorts NULL lowest, so a document without a finalising time comes last here and is the
  // first to be cut by the limit.
  sql += " ORDER BY i.finalized_at DESC LIMIT 20";
  return mapRows(database_->connection(), sql, arguments, [](const sql::Statement& row) { return billSummaryOf(row); });
}

// Grouping by the value makes it distinct, and the group's latest date, then its highest rowid,
// decides its place. The status is not tested, so values from binned documents are offered too.
std::vector<std::string> DocumentReads::billFieldValues(std::string_view fieldName) const {
  // The field is matched as one key of the object, whatever characters its
  // name holds (dots, spaces, quotes), so no JSON path is built from it.
  static const std::string sql =
      "SELECT f.value AS v FROM invoices i, json_each(i.custom_fields) f "
      "WHERE i.custom_fields IS NOT NULL AND f.key = ? AND f.value IS NOT NULL "
      "GROUP BY v ORDER BY max(i.invoice_date) DESC, max(i.rowid) DESC LIMIT 200";
  return mapRows(database_->connection(), sql, {std::string(fieldName)},
                 [](const sql::Statement& row) { return row.text(0); });
}

// Bills are counted per schedule before the join, so each schedule stays one row, and the LEFT
// JOIN keeps one that has made none, with made 0 and no last date. Of the maker's series INV-A and
// INV-B the smaller, INV-A, is shown; a prefix with a firm code in front, such as ST-INV-A, does
// not match the pattern.
LiveQuery<std::vector<RepeatBillRow>> DocumentReads::repeatBills() const {
  static const std::string sql =
      "SELECT r.*, p.name AS party_name, m.last_made AS last_made, "
      "(SELECT min(s.prefix) FROM invoice_series s WHERE s.owner_device_id = r.maker_device_id "
      "AND s.prefix LIKE 'INV-%') AS maker_prefix, coalesce(m.made, 0) AS made "
      "FROM repeat_bills r JOIN parties p ON p.id = r.party_id "
      "LEFT JOIN (SELECT repeat_bill_id, max(invoice_date) AS last_made, count(*) AS made FROM invoices "
      "WHERE repeat_bill_id IS NOT NULL GROUP BY repeat_bill_id) m ON m.repeat_bill_id = r.id "
      "WHERE r.deleted_at IS NULL ORDER BY p.name COLLATE NOCASE, r.start_on";
  // These are the four tables the statement reads, its subqueries included. A table newly used in
  // the SQL must be added here, or its changes would not refresh the list.
  return liveView(*database_, tablesOf<local::RepeatBill, local::Party, local::Invoice, local::InvoiceSery>(),
                  [](sql::Connection& connection) {
                    return mapRows(connection, sql, {}, [](const sql::Statement& row) {
                      return RepeatBillRow{sql::mapRow<local::RepeatBill>(row), textOf(row, "party_name"),
                                           optionalText(row, "last_made"), optionalText(row, "maker_prefix"),
                                           integerOf(row, "made")};
                    });
                  });
}

}  // namespace tamvio::data::repositories
