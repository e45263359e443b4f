#include "data/repositories/billing_repository_reads.h"

namespace tamvio::data::repositories {
namespace {

// The first row of a select; its statement is prepared once per connection.
template <typename Row>
std::optional<Row> firstRow(sql::Connection& connection, const std::string& sql,
                            const std::vector<sql::SqlValue>& arguments = {}) {
  auto select = connection.cached(sql, [&] { return sql; });
  select->bindAll(arguments);
  if (!select->step()) return std::nullopt;
  return sql::mapRow<Row>(*select);
}

}  // namespace

std::optional<local::BusinessData> BillingRepositoryReads::business(sql::Connection& connection) {
  return firstRow<local::BusinessData>(connection, "SELECT * FROM business LIMIT 1");
}

std::optional<local::Firm> BillingRepositoryReads::firm(sql::Connection& connection,
                                                        const std::optional<std::string>& id) {
  if (!id) return std::nullopt;
  return firstRow<local::Firm>(connection, "SELECT * FROM firms WHERE id = ?", {*id});
}

std::optional<local::Party> BillingRepositoryReads::party(sql::Connection& connection, std::string_view id) {
  return firstRow<local::Party>(connection, "SELECT * FROM parties WHERE id = ?", {std::string(id)});
}

std::set<std::string, std::less<>> BillingRepositoryReads::firmCodes(sql::Connection& connection) {
  std::set<std::string, std::less<>> codes;
  auto select = connection.cached("reads.firmCodes", [] { return "SELECT code FROM firms WHERE code IS NOT NULL"; });
  while (select->step()) codes.insert(select->text(0));
  return codes;
}

std::optional<local::InvoiceSery> BillingRepositoryReads::seriesWithPrefix(sql::Connection& connection,
                                                                           std::string_view prefix) {
  return firstRow<local::InvoiceSery>(connection, "SELECT * FROM invoice_series WHERE prefix = ? ORDER BY rowid LIMIT 1",
                                      {std::string(prefix)});
}

std::optional<local::InvoiceSery> BillingRepositoryReads::seriesWithId(sql::Connection& connection,
                                                                       std::string_view id) {
  return firstRow<local::InvoiceSery>(connection, "SELECT * FROM invoice_series WHERE id = ?", {std::string(id)});
}

std::optional<std::int64_t> BillingRepositoryReads::highestNumber(sql::Connection& connection,
                                                                  std::string_view seriesId,
                                                                  const std::optional<std::string>& type) {
  auto select = type ? connection.cached("reads.highestNumberOfKind", [] {
    return "SELECT MAX(number) FROM invoices WHERE series_id = ?1 AND type = ?2";
  })
                     : connection.cached("reads.highestNumber",
                                         [] { return "SELECT MAX(number) FROM invoices WHERE series_id = ?1"; });
  select->bind(1, std::string(seriesId));
  if (type) select->bind(2, *type);
  if (!select->step() || select->isNull(0)) return std::nullopt;
  return select->integer(0);
}

}  // namespace tamvio::data::repositories
