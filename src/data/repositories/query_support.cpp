/*
 * Holds the SQL text and the row readers that the document queries share. The select computes
 * number, payments, returns and linked documents as named columns, and `billSummaryOf` reads them
 * back by those names, so the two must change together. The due condition and the due column are
 * put together from the same fragments as the select, which keeps a filter on dues in step with
 * the amounts shown. All of these fragments expect the document under the alias `i`.
 */
#include "data/repositories/query_support.h"

#include "data/repositories/visible_firms.h"

#include "data/local/tables/all_tables.h"

namespace tamvio::data::repositories {

// "50%_a" becomes "50\%\_a%". The backslash is escaped too, or one typed by the user would swallow
// the character after it. Going byte by byte does not harm UTF-8, whose multi-byte characters
// contain no ASCII bytes.
std::string startsWithPattern(std::string_view text) {
  std::string pattern;
  for (char c : text) {
    if (c == '\\' || c == '%' || c == '_') pattern += '\\';
    pattern += c;
  }
  pattern += '%';
  return pattern;
}

// Adds only the leading wildcard, as the escaping and the trailing one are already in place: "5%"
// gives "%5\%%".
std::string containsPattern(std::string_view text) { return "%" + startsWithPattern(text); }

std::optional<std::string> optionalText(const sql::Statement& row, std::string_view column) {
  const int index = sql::resultColumn(row, {}, column);
  if (row.isNull(index)) return std::nullopt;
  return row.text(index);
}

std::optional<domain::documents::DocumentKind> optionalKind(const sql::Statement& row, std::string_view column) {
  const auto type = optionalText(row, column);
  return type ? domain::documents::findDocumentKind(*type) : std::nullopt;
}

std::optional<std::int64_t> optionalInteger(const sql::Statement& row, std::string_view column) {
  const int index = sql::resultColumn(row, {}, column);
  if (row.isNull(index)) return std::nullopt;
  return row.integer(index);
}

// Makes no null test; a column that can be null belongs to `optionalText`.
std::string textOf(const sql::Statement& row, std::string_view column) {
  return row.text(sql::resultColumn(row, {}, column));
}

std::int64_t integerOf(const sql::Statement& row, std::string_view column) {
  return row.integer(sql::resultColumn(row, {}, column));
}

namespace {

// The amount a document owes, what active payments have paid against it and
// the total of its final returns, over the document alias `i`.
#define TAMVIO_BILL_OWED "(i.total_paise - i.tds_paise + i.tcs_paise)"
// The join to active payments means that a payment stops counting once its status changes, even if
// its allocations remain. A sum over no rows is null, hence the coalesce to 0.
#define TAMVIO_BILL_PAID                                                                                \
  "coalesce((SELECT sum(a.amount_paise) FROM payment_allocations a JOIN payments p ON p.id = a.payment_id " \
  "AND p.status = 'active' WHERE a.invoice_id = i.id), 0)"
// For a type other than sale or purchase the CASE gives null, the comparison never holds and the
// sum is 0.
#define TAMVIO_BILL_RETURNED                                                                             \
  "coalesce((SELECT sum(r.total_paise) FROM invoices r WHERE r.source_document_id = i.id AND r.status = 'final' " \
  "AND +r.type = CASE i.type WHEN 'sale' THEN 'credit_note' WHEN 'purchase' THEN 'debit_note' END), 0)"
#define TAMVIO_BILL_OWES " i.status = 'final' AND i.type IN ('sale', 'purchase')"

// Paid is capped at the amount owed: a total of 100000 with 1000 TDS owes 99000, so payments of
// 120000 show as 99000. The LEFT JOIN keeps documents without a party, while a document needs its
// series row to appear at all.
constexpr std::string_view billSelect =
    "SELECT i.*, " TAMVIO_BILL_NUMBER_SQL " AS bill_number, pt.name AS party_name, "
    "min(" TAMVIO_BILL_OWED ", " TAMVIO_BILL_PAID ") AS paid, "
    "(SELECT s2.prefix || '-' || printf('%04d', b.number) FROM invoices b "
    "JOIN invoice_series s2 ON s2.id = b.series_id WHERE b.source_document_id = i.id AND b.status = 'final' "
    "AND (b.type IN ('sale', 'purchase') OR (i.type = 'quotation' AND b.type = 'sale_order')) LIMIT 1) AS billed_as, "
    TAMVIO_BILL_RETURNED " AS returned, "
    "(SELECT s3.prefix || '-' || printf('%04d', o.number) FROM invoices o "
    "JOIN invoice_series s3 ON s3.id = o.series_id WHERE o.id = i.source_document_id) AS source_number, "
    "(SELECT o.invoice_date FROM invoices o WHERE o.id = i.source_document_id) AS source_date "
    "FROM invoices i JOIN invoice_series s ON s.id = i.series_id LEFT JOIN parties pt ON pt.id = i.party_id";

// The amount owed less the active allocations and the final returns is above
// 0: paid is capped at the amount owed, which changes nothing here, as
// returns are never negative.
constexpr std::string_view dueCondition =
    " AND" TAMVIO_BILL_OWES " AND " TAMVIO_BILL_OWED " - " TAMVIO_BILL_PAID " - " TAMVIO_BILL_RETURNED " > 0";

// BillSummary::duePaise in SQL, the payments and returns read only for the
// documents that can owe anything.
constexpr std::string_view dueColumn =
    "CASE WHEN" TAMVIO_BILL_OWES " THEN max(0, " TAMVIO_BILL_OWED " - min(" TAMVIO_BILL_OWED ", " TAMVIO_BILL_PAID
    ") - " TAMVIO_BILL_RETURNED ") ELSE 0 END";

#undef TAMVIO_BILL_OWES
#undef TAMVIO_BILL_RETURNED
#undef TAMVIO_BILL_PAID
#undef TAMVIO_BILL_OWED

}  // namespace

std::string_view billSummarySelect() { return billSelect; }
// Begins with " AND", so it has to follow an existing WHERE condition.
std::string_view billDueCondition() { return dueCondition; }
// An expression without a column name, so the caller adds its own. Owed 99000, paid 50000 and
// returned 20000 give 29000; with 60000 returned the result would be negative and becomes 0.
std::string_view billDueColumn() { return dueColumn; }

BillSummary billSummaryOf(const sql::Statement& row) {
  BillSummary bill;
  bill.invoice = sql::mapRow<local::Invoice>(row);
  const int number = sql::resultColumn(row, {}, "bill_number");
  // The number is computed by concatenation, which is null when the series prefix is null; that is
  // raised as an error, not shown as a blank number.
  if (row.isNull(number)) sql::throwNullInNotNull("invoices", "bill_number");
  bill.billNumber = row.text(number);
  bill.partyName = optionalText(row, "party_name");
  bill.paidPaise = integerOf(row, "paid");
  bill.billedAs = optionalText(row, "billed_as");
  bill.returnedPaise = integerOf(row, "returned");
  bill.sourceNumber = optionalText(row, "source_number");
  bill.sourceDate = optionalText(row, "source_date");
  return bill;
}

// Has to name each table the shared select reads: a table joined there but not added here would
// leave live views unchanged when its rows change.
const std::set<std::string>& billTables() {
  static const std::set<std::string> tables =
      tablesOf<local::Invoice, local::InvoiceSery, local::Party, local::Payment, local::PaymentAllocation>();
  return tables;
}

// Adds placeholders and arguments in the same order, so the arguments of the SQL written so far
// must already be in the list. For firms A and B, with A first, it adds "IN (?, ?, ?)" and binds
// A, the empty text, A and B.
void appendFirmScope(std::string& sql, std::vector<sql::SqlValue>& arguments, const VisibleFirms& firms) {
  // The empty text keeps the list well-formed when no firm may be seen.
  sql += " AND coalesce(i.firm_id, ?) IN (?";
  // Stands in for a null firm, so documents without a firm pass only when the first firm is itself
  // among the visible ones.
  arguments.emplace_back(firms.firstFirmId);
  arguments.emplace_back(std::string());
  for (const std::string& id : firms.firmIds) {
    sql += ", ?";
    arguments.emplace_back(id);
  }
  sql += ")";
}

}  // namespace tamvio::data::repositories
