#include "features/settings/setup/tds_tcs_switches.h"

#include <functional>

#include "domain/tax/tax_switches.h"

namespace tamvio::features::setup {

using domain::tax::TaxSwitches;

namespace {

// The switches of the mode over the stored text; none stored when it does not read.
TaxSwitches switchesOf(std::string_view mode, const std::optional<std::string>& text) {
  try {
    return TaxSwitches::of(mode, text);
  } catch (const std::exception&) {
    return TaxSwitches::of(mode, std::nullopt);
  }
}

bool switchValue(const std::function<bool()>& read, bool fallback) {
  try {
    return read();
  } catch (const std::exception&) {
    return fallback;  // a switch stored as something other than true or false
  }
}

}  // namespace

ShownTaxSwitches readSwitches(const data::local::BusinessData& business) {
  const TaxSwitches inForce = switchesOf(business.gstMode, business.taxSettings);
  // The regular mode's reading gives the stored state-of-supply switch, which the page shows in every mode.
  const TaxSwitches stored = switchesOf("regular", business.taxSettings);
  ShownTaxSwitches shown;
  shown.hsn = switchValue([&] { return inForce.hsn(); }, true);
  shown.placeOfSupply = switchValue([&] { return stored.placeOfSupply(); }, true);
  shown.tds = switchValue([&] { return inForce.tds(); }, false);
  shown.tcs = switchValue([&] { return inForce.tcs(); }, false);
  return shown;
}

bool tdsTcsOn(const std::optional<data::local::BusinessData>& business, std::string_view kind) {
  if (!business) return false;
  const ShownTaxSwitches shown = readSwitches(*business);
  return kind == "tds" ? shown.tds : kind == "tcs" ? shown.tcs : false;
}

std::vector<data::local::TdsTcsRate> tdsTcsRatesOf(const std::vector<data::local::TdsTcsRate>& rates,
                                                   std::string_view kind, bool activeOnly) {
  std::vector<data::local::TdsTcsRate> picked;
  for (const auto& rate : rates) {
    if (rate.kind == kind && (!activeOnly || rate.isActive)) picked.push_back(rate);
  }
  return picked;
}

}  // namespace tamvio::features::setup
