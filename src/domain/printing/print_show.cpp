/*
 * Answers yes or no for one element of a bill, trying three sources in turn: the duty of a
 * registered shop, the saved switch, then the default of the design. The first that applies
 * decides, so a saved "off" cannot hide an element the shop must print.
 */
#include "domain/printing/print_show.h"

#include <array>

#include "core/json_fields.h"

namespace tamvio::domain::printing {

namespace {

bool isOneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
  for (std::string_view k : keys) {
    if (k == key) return true;
  }
  return false;
}

}  // namespace

bool PrintShow::on(std::string_view key, const PrintSwitches& switches, RegularDesign regular, bool gstShop,
                   ThermalDesign thermalDesign, bool thermal) {
  // What a registered shop must print; a receipt roll carries no signature line.
  if (gstShop && isOneOf(key, {"address", "gstin", "party_address", "party_gstin", "place_of_supply", "hsn", "unit",
                               "gst", "signature"})) {
    // A signature on a roll falls through to the saved switch, and without one to defaultFor,
    // which says no.
    if (!(key == "signature" && thermal)) return true;
  }
  // a switch stored as anything but a bool counts as not stored
  if (const std::optional<bool> saved = core::boolIfAny(switches, key)) return *saved;
  return defaultFor(key, regular, thermalDesign, thermal);
}

// `thermal` picks which of the two designs counts; the other is ignored. A key not named here is
// printed.
bool PrintShow::defaultFor(std::string_view key, RegularDesign regular, ThermalDesign thermalDesign, bool thermal) {
  if (isOneOf(key, {"copy_label", "received_by", "delivered_by", "payment_mode", "party_balance"})) return false;
  if (key == "tax_summary") return thermal ? thermalDesign == ThermalDesign::detailed : regular != RegularDesign::simple;
  if (key == "you_saved") return !(thermal && thermalDesign == ThermalDesign::compact);
  if (isOneOf(key, {"email", "tagline", "bank", "signature", "signature_image", "amount_in_words"})) return !thermal;
  if (isOneOf(key, {"mrp", "discount", "gst", "hsn"})) return !thermal || thermalDesign == ThermalDesign::detailed;
  return true;
}

}  // namespace tamvio::domain::printing
