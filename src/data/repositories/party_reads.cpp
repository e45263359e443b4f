// Parties with balances, statements, payments lists, loyalty figures and
// the recycle bin's parties and payments.
#include "data/local/tables/all_tables.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/query_support.h"

namespace tamvio::data::repositories {

namespace {

// Reads parties, balances, statements, loyalty figures and payments with SQL over the local
// tables. Balances are not stored but summed from the ledger entries on each read, debit less
// credit. Most reads return a live query, made from the set of tables its SQL touches and a
// function that runs it on a connection; a table added to such a query must be added to its set
// too. The loyalty reads instead run at once and return plain values. Both payment lists go
// through paymentList and map their rows here, which needs a party_name column beside the
// payment's own.
PaymentSummary paymentSummary(const sql::Statement& row) {
  return PaymentSummary{sql::mapRow<local::Payment>(row), optionalText(row, "party_name")};
}

// One set serves both payment lists, since each reads payments, parties, allocations and invoices.
// It is built on the first call and kept.
const std::set<std::string>& paymentTables() {
  static const std::set<std::string> tables =
      tablesOf<local::Payment, local::Party, local::PaymentAllocation, local::Invoice>();
  return tables;
}

// The text and arguments are taken by value and moved into the function, which can run after this
// call has returned.
LiveQuery<std::vector<PaymentSummary>> paymentList(local::AppDatabase& database, std::string sql,
                                                   std::vector<sql::SqlValue> arguments) {
  return liveView(database, paymentTables(),
                  [sql = std::move(sql), arguments = std::move(arguments)](sql::Connection& connection) {
                    return mapRows(connection, sql, arguments, paymentSummary);
                  });
}

}  // namespace

// The balance comes from a subquery rather than a join, so a party without ledger entries still
// gives a row, and coalesce turns its null sum into 0. Debits of 50000 and credits of 20000 give a
// balance of 30000.
LiveQuery<std::vector<PartyBalance>> PartyReads::parties(std::string search) const {
  static const std::string sql =
      "SELECT p.*, coalesce((SELECT sum(e.debit_paise - e.credit_paise) FROM ledger_entries e "
      "WHERE e.party_id = p.id), 0) AS balance FROM parties p "
      "WHERE p.deleted_at IS NULL AND p.name LIKE ?" + std::string(likeEscape) + " ORDER BY p.name COLLATE NOCASE";
  return liveView(*database_, tablesOf<local::Party, local::LedgerEntry>(),
                  [pattern = containsPattern(search)](sql::Connection& connection) {
                    return mapRows(connection, sql, {pattern}, [](const sql::Statement& row) {
                      return PartyBalance{sql::mapRow<local::Party>(row), integerOf(row, "balance")};
                    });
                  });
}

LiveQuery<std::optional<local::Party>> PartyReads::party(std::string partyId) const {
  return liveView(*database_, tablesOf<local::Party>(), [id = std::move(partyId)](sql::Connection& connection) {
    return sql::findById<local::Party>(connection, id);
  });
}

// Credit notes lower the spend but give back no redeemed points. A sale of 100000 with 50 points
// redeemed and a credit note of 20000 give a spend of 80000 and 50 points used.
std::map<std::string, domain::loyalty::LoyaltyBalance> PartyReads::loyaltyTotals(
    const domain::loyalty::LoyaltySettings& settings, const std::optional<std::string>& partyId) const {
  std::string sql =
      "SELECT party_id, sum(CASE type WHEN 'sale' THEN total_paise ELSE -total_paise END) AS spend, "
      "sum(CASE type WHEN 'sale' THEN points_redeemed ELSE 0 END) AS used FROM invoices "
      "WHERE status = 'final' AND type IN ('sale', 'credit_note') AND party_id IS NOT NULL AND invoice_date >= ?";
  // Dates are compared as text. Without a start date this value sorts before every real date, so
  // all documents count.
  std::vector<sql::SqlValue> arguments{settings.since.value_or("0000-00-00")};
  // The arguments are bound by position, so this condition and its value must both come after the
  // date's.
  if (partyId) {
    sql += " AND party_id = ?";
    arguments.emplace_back(*partyId);
  }
  // Grouping gives one row per party, so emplace below meets no duplicate. It also makes a party
  // without matching documents yield no row, where a bare sum would yield one of nulls.
  sql += " GROUP BY party_id";
  std::map<std::string, domain::loyalty::LoyaltyBalance> totals;
  eachRow(database_->connection(), sql, arguments, [&](const sql::Statement& row) {
    totals.emplace(row.text(0), domain::loyalty::LoyaltyBalance::of(row.integer(1), row.integer(2), settings));
  });
  return totals;
}

// Narrows loyaltyTotals to the one party, so the map holds at most one entry; a missing entry
// becomes the default balance.
domain::loyalty::LoyaltyBalance PartyReads::loyaltyBalance(const std::string& partyId,
                                                           const domain::loyalty::LoyaltySettings& settings) const {
  const auto totals = loyaltyTotals(settings, partyId);
  const auto found = totals.find(partyId);
  return found == totals.end() ? domain::loyalty::LoyaltyBalance{} : found->second;
}

// Lines of deleted bills and payments are filtered out in the SQL, before the running balance is
// formed, so they leave no gap in it. The rowid keeps lines of one date in storing order.
LiveQuery<std::vector<StatementRow>> PartyReads::statement(std::string partyId) const {
  static const std::string sql =
      "SELECT e.entry_date, e.source_type, e.source_id, e.debit_paise - e.credit_paise AS amount, "
      "(SELECT " TAMVIO_BILL_NUMBER_SQL " FROM invoices i JOIN invoice_series s ON s.id = i.series_id "
      "WHERE i.id = e.source_id) AS bill_number, (SELECT p.mode FROM payments p WHERE p.id = e.source_id) AS mode "
      "FROM ledger_entries e WHERE e.party_id = ? "
      "AND NOT EXISTS (SELECT 1 FROM invoices x WHERE x.id = e.source_id AND x.status = 'deleted') "
      "AND NOT EXISTS (SELECT 1 FROM payments x WHERE x.id = e.source_id AND x.status = 'deleted') "
      "ORDER BY e.entry_date, e.rowid";
  return liveView(*database_, tablesOf<local::LedgerEntry, local::Invoice, local::InvoiceSery, local::Payment>(),
                  [id = std::move(partyId)](sql::Connection& connection) {
                    // Starts at 0 inside the function so that each run counts afresh; kept
                    // outside, a second run would go on from the last total. Amounts of 50000 and
                    // then -20000 give balances of 50000 and 30000, which relies on the rows
                    // arriving in the SQL's order.
                    std::int64_t running = 0;
                    return mapRows(connection, sql, {id}, [&](const sql::Statement& row) {
                      const std::int64_t amount = integerOf(row, "amount");
                      running += amount;
                      return StatementRow{textOf(row, "entry_date"), textOf(row, "source_type"), textOf(row, "source_id"),
                                          optionalText(row, "bill_number")
                                              .value_or(optionalText(row, "mode").value_or(std::string())),
                                          amount, running};
                    });
                  });
}

// A flag of 0 lists the payment and 1 hides it; only a null flag is judged by the older rule. A
// null-flag payment without a receipt number that pays one bill of the same date is hidden, but it
// is listed if it was paid a day later or split over two bills. The list stops at the newest 200.
LiveQuery<std::vector<PaymentSummary>> MoneyReads::payments(std::string direction) const {
  // A payment recorded with its bill belongs to the bill's screen. Rows from
  // before the flag existed count as such when they have no receipt number
  // and pay exactly one bill of their own date.
  return paymentList(
      *database_,
      "SELECT p.*, pt.name AS party_name FROM payments p LEFT JOIN parties pt ON pt.id = p.party_id "
      "WHERE p.direction = ? AND p.status <> 'deleted' AND (p.with_bill = 0 OR (p.with_bill IS NULL AND NOT ("
      "p.receipt_number IS NULL AND (SELECT count(*) FROM payment_allocations a WHERE a.payment_id = p.id) = 1 "
      "AND EXISTS (SELECT 1 FROM payment_allocations a JOIN invoices i ON i.id = a.invoice_id "
      "WHERE a.payment_id = p.id AND i.invoice_date = p.paid_on)))) "
      "ORDER BY p.paid_on DESC, p.rowid DESC LIMIT 200",
      {std::move(direction)});
}

// Leaves out a payment as soon as one bill it is allocated to is deleted too. A deleted payment
// without allocations is listed, and there is no row limit.
LiveQuery<std::vector<PaymentSummary>> MoneyReads::deletedPayments() const {
  return paymentList(*database_,
                     "SELECT p.*, pt.name AS party_name FROM payments p LEFT JOIN parties pt ON pt.id = p.party_id "
                     "WHERE p.status = 'deleted' AND NOT EXISTS (SELECT 1 FROM payment_allocations a "
                     "JOIN invoices i ON i.id = a.invoice_id WHERE a.payment_id = p.id AND i.status = 'deleted') "
                     "ORDER BY p.paid_on DESC, p.rowid DESC",
                     {});
}

// The counterpart of parties(): exactly the rows that one filters out, latest deletion first.
LiveQuery<std::vector<local::Party>> PartyReads::deletedParties() const {
  return liveView(*database_, tablesOf<local::Party>(), [](sql::Connection& connection) {
    return sql::selectRows<local::Party>(connection, "WHERE deleted_at IS NOT NULL ORDER BY deleted_at DESC");
  });
}

}  // namespace tamvio::data::repositories
