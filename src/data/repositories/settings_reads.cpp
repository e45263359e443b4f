// The tax set-up lists and the recorded GST filings. Text orders here use
// the default collation: tax codes and kinds are compared exactly.
#include "data/local/tables/all_tables.h"
#include "data/repositories/settings_reads.h"
#include "data/repositories/query_support.h"

namespace tamvio::data::repositories {

namespace {

template <typename Row>
LiveQuery<std::vector<Row>> tableView(local::AppDatabase& database, std::string_view clauses) {
  return liveView(database, tablesOf<Row>(), [clauses = std::string(clauses)](sql::Connection& connection) {
    return sql::selectRows<Row>(connection, clauses);
  });
}

}  // namespace

LiveQuery<std::vector<local::TaxRate>> SettingsReads::taxRates() const {
  return tableView<local::TaxRate>(*database_, "ORDER BY rate_bp");
}

LiveQuery<std::vector<local::TaxComponent>> SettingsReads::taxComponents() const {
  return tableView<local::TaxComponent>(*database_, "ORDER BY rate_milli_pct, kind");
}

LiveQuery<std::vector<local::TdsTcsRate>> SettingsReads::tdsTcsRates() const {
  return tableView<local::TdsTcsRate>(*database_, "ORDER BY kind, rate_milli_pct, name");
}

LiveQuery<std::vector<local::GstFiling>> SettingsReads::gstFilings() const {
  return tableView<local::GstFiling>(*database_, "WHERE deleted_at IS NULL ORDER BY period DESC, return_type");
}

}  // namespace tamvio::data::repositories
