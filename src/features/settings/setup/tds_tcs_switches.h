#pragma once
// The business's tax switches as the taxes page shows them, and the TDS and
// TCS rates of one kind. Qt-free.
#include <optional>
#include <string_view>
#include <vector>

#include "data/local/tables/business_table.h"
#include "data/local/tables/tds_tcs_rates_table.h"

namespace tamvio::features::setup {

struct ShownTaxSwitches {
  bool hsn = true;            // in force: always on for a regular business
  bool placeOfSupply = true;  // as stored (on when absent), whatever the mode
  bool tds = false;
  bool tcs = false;
};

// A stored text that does not read counts as no switch stored.
ShownTaxSwitches readSwitches(const data::local::BusinessData& business);
// Whether TDS ("tds") or TCS ("tcs") is on: false without a business record.
bool tdsTcsOn(const std::optional<data::local::BusinessData>& business, std::string_view kind);
// The rates of the kind in list order; only the switched-on ones when asked.
std::vector<data::local::TdsTcsRate> tdsTcsRatesOf(const std::vector<data::local::TdsTcsRate>& rates,
                                                   std::string_view kind, bool activeOnly);

}  // namespace tamvio::features::setup
