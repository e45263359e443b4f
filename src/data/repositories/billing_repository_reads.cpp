#include "data/repositories/billing_repository_reads.h"

namespace tamvio::data::repositories {
namespace {

template <typename Row>
std::optional<Row> firstRow(sql::Statement& statement) {
  if (!statement.step()) return std::nullopt;
  return sql::mapRow<Row>(statement);
}

}  // namespace

std::optional<local::BusinessData> BillingRepositoryReads::business(sql::Connection& connection) {
  sql::Statement select(connection, "SELECT * FROM business LIMIT 1");
  return firstRow<local::BusinessData>(select);
}

std::optional<local::Firm> BillingRepositoryReads::firm(sql::Connection& connection,
                                                        const std::optional<std::string>& id) {
  if (!id) return std::nullopt;
  sql::Statement select(connection, "SELECT * FROM firms WHERE id = ?");
  select.bind(1, *id);
  return firstRow<local::Firm>(select);
}

std::optional<local::Party> BillingRepositoryReads::party(sql::Connection& connection, std::string_view id) {
  sql::Statement select(connection, "SELECT * FROM parties WHERE id = ?");
  select.bind(1, std::string(id));
  return firstRow<local::Party>(select);
}

std::set<std::string, std::less<>> BillingRepositoryReads::firmCodes(sql::Connection& connection) {
  std::set<std::string, std::less<>> codes;
  sql::Statement select(connection, "SELECT code FROM firms WHERE code IS NOT NULL");
  while (select.step()) codes.insert(select.text(0));
  return codes;
}

std::optional<local::InvoiceSery> BillingRepositoryReads::seriesWithPrefix(sql::Connection& connection,
                                                                           std::string_view prefix) {
  sql::Statement select(connection, "SELECT * FROM invoice_series WHERE prefix = ? ORDER BY rowid LIMIT 1");
  select.bind(1, std::string(prefix));
  return firstRow<local::InvoiceSery>(select);
}

std::optional<local::InvoiceSery> BillingRepositoryReads::seriesWithId(sql::Connection& connection,
                                                                       std::string_view id) {
  sql::Statement select(connection, "SELECT * FROM invoice_series WHERE id = ?");
  select.bind(1, std::string(id));
  return firstRow<local::InvoiceSery>(select);
}

std::optional<std::int64_t> BillingRepositoryReads::highestNumber(sql::Connection& connection,
                                                                  std::string_view seriesId,
                                                                  const std::optional<std::string>& type) {
  sql::Statement select(connection, type ? "SELECT MAX(number) FROM invoices WHERE series_id = ? AND type = ?"
                                         : "SELECT MAX(number) FROM invoices WHERE series_id = ?");
  select.bind(1, std::string(seriesId));
  if (type) select.bind(2, *type);
  if (!select.step() || select.isNull(0)) return std::nullopt;
  return select.integer(0);
}

}  // namespace tamvio::data::repositories
