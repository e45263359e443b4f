#pragma once
// The reads of the business's settings: the business row, tax rates and
// their components, TDS and TCS rates, and GST filings. Owned by Queries and
// reached through settings(); it holds nothing but the database, so a copy
// reads the same.
#include <optional>
#include <string_view>
#include <vector>

#include "data/local/tables/business_table.h"
#include "data/local/tables/gst_filings_table.h"
#include "data/local/tables/tax_components_table.h"
#include "data/local/tables/tax_rates_table.h"
#include "data/local/tables/tds_tcs_rates_table.h"
#include "data/repositories/live_query.h"

namespace tamvio::data::local {
class AppDatabase;
}

namespace tamvio::data::repositories {

class SettingsReads {
public:
  explicit SettingsReads(local::AppDatabase& database) : database_(&database) {}

  LiveQuery<std::optional<local::BusinessData>> business() const;
  // Active and inactive alike: by rate.
  LiveQuery<std::vector<local::TaxRate>> taxRates() const;
  // By rate, then kind.
  LiveQuery<std::vector<local::TaxComponent>> taxComponents() const;
  // By kind ("tcs" before "tds"), rate, then name.
  LiveQuery<std::vector<local::TdsTcsRate>> tdsTcsRates() const;
  // Not deleted: newest month first, then by return type.
  LiveQuery<std::vector<local::GstFiling>> gstFilings() const;
  // Whether a GST return of the month (yyyy-MM) of the date (yyyy-MM-dd) is
  // marked filed, read once.
  bool monthFiled(std::string_view date) const;

private:
  local::AppDatabase* database_;
};

}  // namespace tamvio::data::repositories
