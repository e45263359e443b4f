#include "domain/tax/tax_switches.h"

#include "core/json_fields.h"

namespace tamvio::domain::tax {

TaxSwitches::TaxSwitches(std::string gstModeName, core::JsonObject settings)
    : gstModeName_(std::move(gstModeName)), settings_(std::move(settings)) {}

TaxSwitches TaxSwitches::of(std::string_view gstModeName, std::optional<std::string_view> taxSettingsText) {
  return TaxSwitches(std::string(gstModeName), core::jsonObjectText(taxSettingsText));
}

// The settings are shared with other computers and versions: a switch
// stored as anything but a bool reads as not stored.
bool TaxSwitches::value(const char* key, bool absent) const { return core::boolIfAny(settings_, key).value_or(absent); }

bool TaxSwitches::tds() const { return value("tds", false); }

bool TaxSwitches::tcs() const { return value("tcs", false); }

bool TaxSwitches::placeOfSupply() const { return gstModeName_ == "regular" && value("place_of_supply", true); }

bool TaxSwitches::hsn() const { return gstModeName_ == "regular" || value("hsn", true); }

}  // namespace tamvio::domain::tax
