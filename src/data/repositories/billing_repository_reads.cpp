/*
 * Looks up single rows and small aggregates on the connection the caller passes in, and keeps no
 * state of its own. Lookups by id go through findById, other single rows through selectRows and
 * firstOf, and the code and number queries through statements cached on the connection under a
 * fixed key. A row that is not there comes back as an empty optional and not as an exception, so
 * callers have to test the result before using it.
 */
#include "data/repositories/billing_repository_reads.h"

namespace tamvio::data::repositories {
namespace {

// Takes the rows by value so that the first can be moved out instead of copied.
template <typename Row>
std::optional<Row> firstOf(std::vector<Row> rows) {
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

}  // namespace

std::optional<local::BusinessData> BillingRepositoryReads::business(sql::Connection& connection) {
  return firstOf(sql::selectRows<local::BusinessData>(connection, "LIMIT 1"));
}

std::optional<local::Firm> BillingRepositoryReads::firm(sql::Connection& connection,
                                                        const std::optional<std::string>& id) {
  if (!id) return std::nullopt;
  return sql::findById<local::Firm>(connection, *id);
}

std::optional<local::Party> BillingRepositoryReads::party(sql::Connection& connection, std::string_view id) {
  return sql::findById<local::Party>(connection, std::string(id));
}

// The std::less<> comparator lets callers look up a string_view without building a string.
std::set<std::string, std::less<>> BillingRepositoryReads::firmCodes(sql::Connection& connection) {
  std::set<std::string, std::less<>> codes;
  auto select = connection.cached("reads.firmCodes", [] { return "SELECT code FROM firms WHERE code IS NOT NULL"; });
  while (select->step()) codes.insert(select->text(0));
  return codes;
}

// If several series share the prefix, the one with the lowest rowid is returned.
std::optional<local::InvoiceSery> BillingRepositoryReads::seriesWithPrefix(sql::Connection& connection,
                                                                           std::string_view prefix) {
  return firstOf(sql::selectRows<local::InvoiceSery>(connection, "WHERE \"prefix\" = ?1 ORDER BY rowid LIMIT 1",
                                                     {std::string(prefix)}));
}

std::optional<local::InvoiceSery> BillingRepositoryReads::seriesWithId(sql::Connection& connection,
                                                                       std::string_view id) {
  return sql::findById<local::InvoiceSery>(connection, std::string(id));
}

// With numbers 7 for a sale and 9 for a credit note in one series, the result is 9 without a type
// and 7 for "sale". The two queries differ in their SQL, so each has its own cache key.
std::optional<std::int64_t> BillingRepositoryReads::highestNumber(sql::Connection& connection,
                                                                  std::string_view seriesId,
                                                                  const std::optional<std::string>& type) {
  auto select = type ? connection.cached("reads.highestNumberOfKind", [] {
    return "SELECT MAX(number) FROM invoices WHERE series_id = ?1 AND type = ?2";
  })
                     : connection.cached("reads.highestNumber",
                                         [] { return "SELECT MAX(number) FROM invoices WHERE series_id = ?1"; });
  select->bind(1, std::string(seriesId));
  // Only the query by kind has a second parameter, so this condition must match the one that chose
  // the statement.
  if (type) select->bind(2, *type);
  // MAX over no rows gives one row with NULL; it is returned as empty, which keeps an unused
  // series apart from a highest number of 0.
  if (!select->step() || select->isNull(0)) return std::nullopt;
  return select->integer(0);
}

}  // namespace tamvio::data::repositories
