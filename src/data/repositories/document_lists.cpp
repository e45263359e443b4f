// The document lists, the recycle bin, payment detail, firms and the business row.
#include <map>
#include <set>

#include "core/moment.h"
#include "core/text.h"
#include "data/local/tables/invoice_series_table.h"
#include "data/local/tables/invoices_table.h"
#include "data/local/tables/parties_table.h"
#include "data/local/tables/payment_allocations_table.h"
#include "data/repositories/bill_select.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/place_reads.h"
#include "data/repositories/settings_reads.h"
#include "data/repositories/query_support.h"
#include "data/repositories/result_row.h"

namespace tamvio::data::repositories {

namespace {

// Every search pattern takes the typed text literally: LIKE's own wildcards
// and the escape character are escaped.
const std::string like = " LIKE ?" + std::string(likeEscape);

// The text opens a bracket after AND that it never closes; billConditions adds the closing one
// after its optional test on the total. There are eight placeholders: the first is compared with
// the bill number stripped of dashes, the other seven with values as stored. Adding or removing a
// LIKE here means changing the number of patterns bound there.
const std::string& searchClause() {
  static const std::string clause =
      std::string(" AND (replace(" TAMVIO_BILL_NUMBER_SQL ", '-', '')") + std::string(like) + " OR " TAMVIO_BILL_NUMBER_SQL +
      std::string(like) + " OR pt.name" + std::string(like) + " OR pt.phone" + std::string(like) +
      " OR i.cash_customer_name" + std::string(like) + " OR i.cash_customer_phone" + std::string(like) +
      " OR i.supplier_bill_number" + std::string(like) +
      " OR EXISTS (SELECT 1 FROM json_each(i.custom_fields) f WHERE f.value" + std::string(like) + ")";
  return clause;
}

std::string without(std::string_view text, char removed) {
  std::string kept;
  for (char c : text) {
    if (c != removed) kept += c;
  }
  return kept;
}

// A whole number: an optional sign and ASCII digits, nothing else.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  return core::parseWholeNumber(text);
}

// Arguments are bound rather than written into the SQL, so two filters of the same shape give the
// same text and can share one cached statement.
std::vector<BillSummary> summaries(local::AppDatabase& database, const std::string& sql,
                                   const std::vector<sql::SqlValue>& arguments) {
  auto statement = database.connection().cached(sql, [&] { return sql; });
  statement->bindAll(arguments);
  std::vector<BillSummary> bills;
  while (statement->step()) bills.push_back(billSummaryOf(*statement));
  return bills;
}

}  // namespace

namespace {

// The WHERE clause of a document list and its arguments. Due only narrows
// the select to the documents that can owe anything, and with `dueInSelect`
// to those that owe; the caller otherwise keeps the ones that owe itself.
struct BillConditions {
  std::string sql;
  // One value for each placeholder in sql, in the same order. Whoever appends a clause must append
  // its value in the same step, or every later value lands on the wrong condition.
  std::vector<sql::SqlValue> arguments;
};

// Builds the text and its values side by side, so the order of the steps below is the order of
// binding. The text ends with ORDER BY, so a caller can add a LIMIT after it but no further
// condition.
BillConditions billConditions(const BillFilter& filter, bool dueInSelect) {
  BillConditions where{" WHERE i.type = ?", {filter.type}};
  // An absent value adds neither clause nor argument. A present but empty string still counts as a
  // condition.
  const auto optionally = [&](const std::optional<std::string>& value, std::string_view clause) {
    if (!value) return;
    where.sql += clause;
    where.arguments.emplace_back(*value);
  };
  optionally(filter.partyId, " AND i.party_id = ?");
  // Both ends of the period are inclusive: a document dated exactly on from or to is listed.
  optionally(filter.from, " AND i.invoice_date >= ?");
  optionally(filter.to, " AND i.invoice_date <= ?");
  // A requested status replaces the exclusion of binned documents, so a filter on 'deleted' does
  // list them.
  if (filter.status) {
    optionally(filter.status, " AND i.status = ?");
  } else {
    where.sql += " AND i.status <> 'deleted'";  // the recycle bin stays out
  }
  optionally(filter.createdBy, " AND i.created_by = ?");
  // Without dueInSelect this is only a coarse cut that still lets fully paid documents through,
  // and keysOf has to drop them afterwards.
  if (filter.dueOnly) {
    where.sql += dueInSelect ? std::string(billDueCondition())
                             : std::string(" AND i.status = 'final' AND i.type IN ('sale', 'purchase')");
  }
  if (filter.firms) appendFirmScope(where.sql, where.arguments, *filter.firms);
  // A missing search and one of blanks only end up the same here: no search condition at all.
  const std::string search = core::trim(filter.search.value_or(std::string()));
  if (!search.empty()) {
    where.sql += searchClause();
    where.arguments.emplace_back(containsPattern(without(search, '-')));
    // The seven patterns that keep their dashes, for the placeholders after the first one in
    // searchClause. With the dashless pattern bound above, typing AB0042 or AB-0042 finds the bill
    // AB-0042.
    for (int i = 0; i < 7; ++i) where.arguments.emplace_back(containsPattern(search));
    // Commas are dropped so that a grouped amount can be typed. "1,250" becomes 1250 and matches
    // totals from 125000 to 125099 paise, since the integer division cuts off the odd paise. Text
    // that is no whole number adds no test on the total.
    if (const auto rupees = wholeNumber(without(search, ','))) {
      where.sql += " OR i.total_paise / 100 = ?";  // the total in whole rupees, cut down
      where.arguments.emplace_back(*rupees);
    }
    where.sql += ")";
  }
  where.sql += " ORDER BY i.finalized_at DESC, i.number DESC";
  return where;
}

// Relies on the column order of the select in billKeys: row id, total, amount due, cancelled flag.
std::vector<BillKey> keysOf(local::AppDatabase& database, const std::string& sql,
                            const std::vector<sql::SqlValue>& arguments, bool dueOnly, std::int64_t limit) {
  auto statement = database.connection().cached(sql, [&] { return sql; });
  statement->bindAll(arguments);
  std::vector<BillKey> keys;
  // The size is tested before stepping, so no row is read beyond the one that fills the limit.
  // Rows skipped below do not count towards it.
  while (static_cast<std::int64_t>(keys.size()) < limit && statement->step()) {
    BillKey key{statement->integer(0), statement->integer(1), statement->integer(2), statement->integer(3) != 0};
    // What is due is worked out once per row here rather than again in the WHERE clause.
    if (dueOnly && (key.cancelled || key.duePaise <= 0)) continue;
    keys.push_back(key);
  }
  return keys;
}

}  // namespace

LiveQuery<std::vector<BillSummary>> DocumentReads::bills(BillFilter filter) const {
  // The due test has to be in the SQL here because LIMIT is applied there too; filtering
  // afterwards would return short lists.
  BillConditions where = billConditions(filter, true);
  std::string sql = std::string(billSummarySelect()) + where.sql + " LIMIT ?";
  where.arguments.emplace_back(filter.limit);
  return LiveQuery<std::vector<BillSummary>>(
      *database_, billTables(),
      [database = database_, sql = std::move(sql), arguments = std::move(where.arguments)] {
        return summaries(*database, sql, arguments);
      });
}

// Lists only row ids and the few figures needed with them; billsAt turns such row ids into full
// summaries.
LiveQuery<std::vector<BillKey>> DocumentReads::billKeys(BillFilter filter) const {
  BillConditions where = billConditions(filter, false);
  // The series and the party are joined as in the summaries' select, so that
  // both list the same documents and the search finds the same columns.
  std::string sql = "SELECT i.rowid, i.total_paise, " + std::string(billDueColumn()) +
                    ", i.status = 'cancelled' FROM invoices i JOIN invoice_series s ON s.id = i.series_id "
                    "LEFT JOIN parties pt ON pt.id = i.party_id" +
                    where.sql;
  // With dueOnly the select still returns paid documents, so an SQL limit of 50 could be used up
  // by 50 of them and hide the ones that owe. keysOf then counts only the rows it keeps.
  if (!filter.dueOnly) {
    sql += " LIMIT ?";
    where.arguments.emplace_back(filter.limit);
  }
  return LiveQuery<std::vector<BillKey>>(*database_, billTables(),
                                         [database = database_, sql = std::move(sql),
                                          arguments = std::move(where.arguments), dueOnly = filter.dueOnly,
                                          limit = filter.limit] {
                                           return keysOf(*database, sql, arguments, dueOnly, limit);
                                         });
}

// Returns one slot for each requested row id, in the order asked, so a caller can match them by
// index. A row id that finds no document gives an empty slot. No filter on status or firm applies
// here.
std::vector<std::optional<BillSummary>> DocumentReads::billsAt(const std::vector<std::int64_t>& rowIds) const {
  // Cuts the first seven characters, the length of "SELECT ", so that the row id can go in front
  // as column 0. A summary select that began differently would give broken SQL.
  static const std::string sql = "SELECT i.rowid AS row_id, " + std::string(billSummarySelect().substr(7)) +
                                 " WHERE i.rowid IN (SELECT value FROM json_each(?))";
  // The ids travel as one JSON array, such as [7,12], in a single argument. The statement text
  // therefore stays the same for any number of ids, and an empty list gives [] and no rows.
  std::string list = "[";
  for (std::size_t at = 0; at < rowIds.size(); ++at) {
    if (at > 0) list += ',';
    list += std::to_string(rowIds[at]);
  }
  list += ']';
  auto statement = database_->connection().cached(sql, [] { return sql; });
  statement->bindAll({list});
  // The IN condition promises no row order, so the rows are collected by id first and put into the
  // caller's order below.
  std::map<std::int64_t, BillSummary> found;
  while (statement->step()) found.emplace(statement->integer(0), billSummaryOf(*statement));
  std::vector<std::optional<BillSummary>> bills;
  bills.reserve(rowIds.size());
  for (const std::int64_t rowId : rowIds) {
    const auto at = found.find(rowId);
    bills.push_back(at == found.end() ? std::nullopt : std::optional<BillSummary>(std::move(at->second)));
  }
  return bills;
}

LiveQuery<std::vector<BinnedBill>> DocumentReads::deletedBills() const {
  // Through the partial index of the binned documents, in its order: the
  // other documents are never read, and nothing is summed for a row.
  static const std::string sql =
      "SELECT i.id, i.type, i.firm_id, " TAMVIO_BILL_NUMBER_SQL ", pt.name, i.cash_customer_name, i.invoice_date, "
      "i.total_paise, i.binned_at, i.binned_by_name FROM invoices i JOIN invoice_series s ON s.id = i.series_id "
      "LEFT JOIN parties pt ON pt.id = i.party_id WHERE i.status = 'deleted' ORDER BY i.binned_at DESC, i.number DESC";
  // The series and party tables are watched too, because the bill number and the party name come
  // from them.
  return LiveQuery<std::vector<BinnedBill>>(
      *database_, tablesOf<local::Invoice, local::InvoiceSery, local::Party>(), [database = database_] {
        // Columns are read by position, so the select above and the numbers below must change
        // together.
        return mapRows(database->connection(), sql, {}, [](const sql::Statement& row) {
          const auto optional = [&row](int column) {
            return row.isNull(column) ? std::nullopt : std::optional<std::string>(row.text(column));
          };
          BinnedBill bill;
          bill.id = row.text(0);
          bill.type = row.text(1);
          bill.firmId = optional(2);
          bill.billNumber = row.text(3);
          bill.partyName = optional(4);
          bill.cashCustomerName = optional(5);
          bill.invoiceDate = row.text(6);
          bill.totalPaise = row.integer(7);
          // When the time of binning is null, binnedAt keeps its default.
          if (!row.isNull(8)) bill.binnedAt = core::fromSeconds(row.integer(8));
          bill.binnedByName = optional(9);
          return bill;
        });
      });
}

LiveQuery<std::optional<PaymentDetail>> MoneyReads::payment(std::string paymentId) const {
  // Party, allocations, balance and business are read along the way; only
  // the payments table makes the view run again.
  return LiveQuery<std::optional<PaymentDetail>>(
      *database_, {std::string(local::Payment::tableName)},
      [database = database_, id = std::move(paymentId)]() -> std::optional<PaymentDetail> {
        sql::Connection& connection = database->connection();
        std::optional<local::Payment> payment =
            sql::findById<local::Payment>(connection, id);
        // An unknown id gives an empty result rather than an error.
        if (!payment) return std::nullopt;
        PaymentDetail detail;
        detail.payment = std::move(*payment);
        if (detail.payment.partyId) {
          detail.party = sql::findById<local::Party>(connection, *detail.payment.partyId);
        }
        // The bill number is put together as DocumentNumbering::printed does it: prefix, dash, at
        // least four digits.
        sql::Statement allocations(connection,
                                   "SELECT s.prefix || '-' || printf('%04d', i.number) AS bill_number, a.amount_paise, "
                                   "i.id "
                                   "FROM payment_allocations a JOIN invoices i ON i.id = a.invoice_id "
                                   "JOIN invoice_series s ON s.id = i.series_id "
                                   "WHERE a.payment_id = ? ORDER BY i.invoice_date, i.number");
        allocations.bind(1, id);
        // Both lists grow together, so the bill id at an index belongs to the allocation at the
        // same index.
        while (allocations.step()) {
          detail.allocations.emplace_back(allocations.text(0), allocations.integer(1));
          detail.allocatedBills.push_back(allocations.text(2));
        }
        if (detail.payment.partyId) {
          // The balance covers all the party's ledger entries, not just this payment, and is
          // positive when debits exceed credits. A sum without GROUP BY yields exactly one row,
          // and coalesce makes it 0 when there are no entries.
          sql::Statement balance(connection,
                                 "SELECT coalesce(sum(debit_paise - credit_paise), 0) AS b FROM ledger_entries "
                                 "WHERE party_id = ?");
          balance.bind(1, *detail.payment.partyId);
          balance.step();
          detail.partyBalancePaise = balance.integer(0);
        }
        detail.business = readSingleRow<local::BusinessData>(connection, "SELECT * FROM business");
        return detail;
      });
}

// With all unset only active firms are listed. Either way the sort ignores the case of ASCII
// letters.
LiveQuery<std::vector<local::Firm>> PlaceReads::firms(bool all) const {
  return LiveQuery<std::vector<local::Firm>>(
      *database_, {std::string(local::Firm::tableName)}, [database = database_, all] {
        return sql::selectRows<local::Firm>(database->connection(), all ? "ORDER BY name COLLATE NOCASE"
                                                                        : "WHERE is_active = 1 ORDER BY name COLLATE NOCASE");
      });
}

LiveQuery<std::optional<local::BusinessData>> SettingsReads::business() const {
  return LiveQuery<std::optional<local::BusinessData>>(
      *database_, {std::string(local::BusinessData::tableName)},
      [database = database_] { return readOptionalRow<local::BusinessData>(database->connection(), "SELECT * FROM business"); });
}

}  // namespace tamvio::data::repositories
