/*
 * Turns a firm form's input into field errors and into the JSON values to save. A new firm gets
 * its text fields, empty optional ones as null; for an existing firm each value is compared with
 * the stored one and dropped when equal, so an unchanged form gives an empty object.
 */
#include "features/firms/firm_values.h"

#include "core/text.h"
#include "ui/display/form_checks.h"

namespace tamvio::features::firms {

namespace {

using domain::printing::MoreDetails;

core::JsonObject textOrNone(const std::string& text) {
  const std::string trimmed = core::trim(text);
  return trimmed.empty() ? core::JsonObject(nullptr) : core::JsonObject(trimmed);
}

// Not trimmed, so stored text with outer spaces counts as changed against the trimmed input.
core::JsonObject stored(const std::optional<std::string>& value) {
  return value ? core::JsonObject(*value) : core::JsonObject(nullptr);
}

}  // namespace

FirmErrors checkFirm(const l10n::AppLocalizations& texts, const FirmInput& input) {
  FirmErrors errors;
  errors.name = ui::display::requiredText(texts, input.name);
  // A view into `input`, which outlives the call.
  const auto state = input.stateCode ? std::optional<std::string_view>(*input.stateCode) : std::nullopt;
  errors.gstin = ui::display::gstinError(texts, input.gstin, state);
  errors.phone = ui::display::mobileError(texts, input.phone);
  return errors;
}

core::JsonObject firmValues(const FirmInput& input, const std::optional<data::local::Firm>& existing) {
  core::JsonObject values = core::JsonObject::object();
  values["name"] = core::trim(input.name);
  // Upper-cased before the comparison below, so the stored capitals retyped in small letters are
  // no change.
  values["gstin"] = textOrNone(core::upperCase(input.gstin));
  values["state_code"] = input.stateCode ? core::JsonObject(*input.stateCode) : core::JsonObject(nullptr);
  values["address"] = textOrNone(input.address);
  values["pincode"] = textOrNone(input.pincode);
  values["phone"] = textOrNone(input.phone);
  if (existing) values["is_active"] = input.active;
  const auto details = MoreDetails::toPayload(input.moreDetails);
  const auto detailsValue = details ? core::JsonObject(*details) : core::JsonObject(nullptr);
  if (!existing) {
    if (!input.moreDetails.empty()) values["more_details"] = detailsValue;
    return values;
  }
  const data::local::Firm& firm = *existing;
  const std::pair<const char*, core::JsonObject> was[] = {
      {"name", core::JsonObject(firm.name)}, {"gstin", stored(firm.gstin)},     {"state_code", stored(firm.stateCode)},
      {"address", stored(firm.address)},     {"pincode", stored(firm.pincode)}, {"phone", stored(firm.phone)},
      {"is_active", core::JsonObject(firm.isActive)}};
  // Each key listed here was set above, is_active too, because `existing` holds a firm at this
  // point.
  for (const auto& [key, value] : was) {
    if (values[key] == value) values.erase(key);
  }
  // Compared in parsed form, not as the stored text.
  if (input.moreDetails != MoreDetails::parse(firm.moreDetails)) values["more_details"] = detailsValue;
  return values;
}

}  // namespace tamvio::features::firms
