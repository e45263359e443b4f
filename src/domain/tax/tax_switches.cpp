#include "domain/tax/tax_switches.h"

namespace tamvio::domain::tax {

TaxSwitches::TaxSwitches(std::string gstModeName, core::JsonObject settings)
    : gstModeName_(std::move(gstModeName)), settings_(std::move(settings)) {}

TaxSwitches TaxSwitches::of(std::string_view gstModeName, std::optional<std::string_view> taxSettingsText) {
  return TaxSwitches(std::string(gstModeName), core::jsonObjectText(taxSettingsText));
}

bool TaxSwitches::value(const char* key, bool absent) const {
  const auto found = settings_.find(key);
  if (found == settings_.end()) return absent;
  return found->get<bool>();  // a null or any other non-boolean throws type_error
}

bool TaxSwitches::tds() const { return value("tds", false); }

bool TaxSwitches::tcs() const { return value("tcs", false); }

bool TaxSwitches::placeOfSupply() const { return gstModeName_ == "regular" && value("place_of_supply", true); }

bool TaxSwitches::hsn() const { return gstModeName_ == "regular" || value("hsn", true); }

}  // namespace tamvio::domain::tax
