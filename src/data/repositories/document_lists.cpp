// The document lists, the recycle bin, payment detail, firms and the business row.
#include <set>

#include "core/text.h"
#include "data/local/tables/invoice_series_table.h"
#include "data/local/tables/payment_allocations_table.h"
#include "data/repositories/bill_select.h"
#include "data/repositories/queries.h"
#include "data/repositories/query_support.h"
#include "data/repositories/result_row.h"

namespace tamvio::data::repositories {

namespace {

// Every search pattern takes the typed text literally: LIKE's own wildcards
// and the escape character are escaped.
const std::string like = " LIKE ?" + std::string(likeEscape);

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

std::vector<BillSummary> summaries(local::AppDatabase& database, const std::string& sql,
                                   const std::vector<sql::SqlValue>& arguments) {
  auto statement = database.connection().cached(sql, [&] { return sql; });
  statement->bindAll(arguments);
  std::vector<BillSummary> bills;
  while (statement->step()) bills.push_back(billSummaryOf(*statement));
  return bills;
}

}  // namespace

LiveQuery<std::vector<BillSummary>> Queries::bills(BillFilter filter) const {
  std::string sql = std::string(billSummarySelect()) + " WHERE i.type = ?";
  std::vector<sql::SqlValue> arguments{filter.type};
  const auto optionally = [&](const std::optional<std::string>& value, std::string_view clause) {
    if (!value) return;
    sql += clause;
    arguments.emplace_back(*value);
  };
  optionally(filter.partyId, " AND i.party_id = ?");
  optionally(filter.from, " AND i.invoice_date >= ?");
  optionally(filter.to, " AND i.invoice_date <= ?");
  if (filter.status) {
    optionally(filter.status, " AND i.status = ?");
  } else {
    sql += " AND i.status <> 'deleted'";  // the recycle bin stays out
  }
  optionally(filter.createdBy, " AND i.created_by = ?");
  if (filter.dueOnly) sql += billDueCondition();
  if (filter.firms) appendFirmScope(sql, arguments, *filter.firms);
  const std::string search = core::trim(filter.search.value_or(std::string()));
  if (!search.empty()) {
    sql += searchClause();
    arguments.emplace_back(containsPattern(without(search, '-')));
    for (int i = 0; i < 7; ++i) arguments.emplace_back(containsPattern(search));
    if (const auto rupees = wholeNumber(without(search, ','))) {
      sql += " OR i.total_paise / 100 = ?";  // the total in whole rupees, cut down
      arguments.emplace_back(*rupees);
    }
    sql += ")";
  }
  sql += " ORDER BY i.finalized_at DESC, i.number DESC LIMIT ?";
  arguments.emplace_back(filter.limit);
  return LiveQuery<std::vector<BillSummary>>(*database_, billTables(),
                                             [database = database_, sql = std::move(sql), arguments = std::move(arguments)] {
                                               return summaries(*database, sql, arguments);
                                             });
}

LiveQuery<std::vector<BillSummary>> Queries::deletedBills() const {
  static const std::string sql = [] {
    std::string text(billSummarySelect());
    text.append(" WHERE i.status = 'deleted' ORDER BY i.binned_at DESC, i.number DESC");
    return text;
  }();
  return LiveQuery<std::vector<BillSummary>>(*database_, billTables(),
                                             [database = database_] { return summaries(*database, sql, {}); });
}

LiveQuery<std::optional<PaymentDetail>> Queries::payment(std::string paymentId) const {
  // Party, allocations, balance and business are read along the way; only
  // the payments table makes the view run again.
  return LiveQuery<std::optional<PaymentDetail>>(
      *database_, {std::string(local::Payment::tableName)},
      [database = database_, id = std::move(paymentId)]() -> std::optional<PaymentDetail> {
        sql::Connection& connection = database->connection();
        std::optional<local::Payment> payment =
            sql::findById<local::Payment>(connection, id);
        if (!payment) return std::nullopt;
        PaymentDetail detail;
        detail.payment = std::move(*payment);
        if (detail.payment.partyId) {
          detail.party = sql::findById<local::Party>(connection, *detail.payment.partyId);
        }
        sql::Statement allocations(connection,
                                   "SELECT s.prefix || '-' || printf('%04d', i.number) AS bill_number, a.amount_paise "
                                   "FROM payment_allocations a JOIN invoices i ON i.id = a.invoice_id "
                                   "JOIN invoice_series s ON s.id = i.series_id "
                                   "WHERE a.payment_id = ? ORDER BY i.invoice_date, i.number");
        allocations.bind(1, id);
        while (allocations.step()) detail.allocations.emplace_back(allocations.text(0), allocations.integer(1));
        if (detail.payment.partyId) {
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

LiveQuery<std::vector<local::Firm>> Queries::firms(bool all) const {
  return LiveQuery<std::vector<local::Firm>>(
      *database_, {std::string(local::Firm::tableName)}, [database = database_, all] {
        return sql::selectRows<local::Firm>(database->connection(), all ? "ORDER BY name COLLATE NOCASE"
                                                                        : "WHERE is_active = 1 ORDER BY name COLLATE NOCASE");
      });
}

LiveQuery<std::optional<local::BusinessData>> Queries::business() const {
  return LiveQuery<std::optional<local::BusinessData>>(
      *database_, {std::string(local::BusinessData::tableName)},
      [database = database_] { return readOptionalRow<local::BusinessData>(database->connection(), "SELECT * FROM business"); });
}

}  // namespace tamvio::data::repositories
