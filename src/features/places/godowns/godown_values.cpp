/*
 * Works out the firm chooser's entries, the field errors and the save values of the godown form
 * from plain data. The values are first built in full and then, for an existing godown, reduced by
 * comparing them with its stored ones. Both sides use null for a missing text, which this
 * comparison relies on.
 */
#include "features/places/godowns/godown_values.h"

#include <algorithm>

#include "core/text.h"
#include "features/places/godowns/changed_values.h"
#include "display/form_checks.h"
#include "l10n/areas/places_godowns.h"

namespace tamvio::features::godowns {

namespace {

namespace local = data::local;

}  // namespace

FirmChoices firmChoices(const std::vector<local::Firm>& inUse, const std::vector<local::Firm>& all,
                        const std::optional<std::string>& chosen) {
  FirmChoices choices;
  const auto listed = [&](const std::string& id) {
    return std::any_of(inUse.begin(), inUse.end(), [&](const local::Firm& firm) { return firm.id == id; });
  };
  // With A and B in use and the godown at closed firm C, the entries become C, A, B and C is
  // shown. A chosen id found in neither list adds nothing, and A is shown.
  if (chosen && !listed(*chosen)) {
    const auto own = std::find_if(all.begin(), all.end(), [&](const local::Firm& firm) { return firm.id == *chosen; });
    if (own != all.end()) choices.entries.push_back({own->id, own->name, false});
  }
  for (const local::Firm& firm : inUse) choices.entries.push_back({firm.id, firm.name, true});
  const bool chosenListed =
      chosen && std::any_of(choices.entries.begin(), choices.entries.end(),
                            [&](const FirmChoice& entry) { return entry.id == *chosen; });
  if (chosenListed) {
    choices.shown = chosen;
  } else if (!choices.entries.empty()) {
    choices.shown = choices.entries.front().id;
  }
  return choices;
}

GodownErrors checkGodown(const l10n::PlacesGodownsTexts& texts, const GodownInput& input) {
  return {display::requiredText(texts, input.name), display::gstinShapeError(texts, input.gstin)};
}

core::JsonObject godownValues(const GodownInput& input, const std::optional<local::Godown>& existing,
                              const std::optional<std::string>& firstFirmInUse) {
  core::JsonObject values = core::JsonObject::object();
  values["name"] = core::trim(input.name);
  values["kind"] = input.kind;
  // The fallback applies to existing godowns too: one stored without a firm, saved with none
  // chosen, sends the first firm in use, as that differs from the stored null. Without any firm it
  // stays null.
  const auto firm = input.firmId ? input.firmId : firstFirmInUse;
  values["firm_id"] = storedText(firm);
  values["phone"] = textOrNone(input.phone);
  values["email"] = textOrNone(input.email);
  values["gstin"] = textOrNone(core::upperCase(input.gstin));
  values["pincode"] = textOrNone(input.pincode);
  values["address"] = textOrNone(input.address);
  if (!existing) return values;
  // Set only after the return above, so a new godown is sent without it.
  values["is_active"] = input.active;
  const local::Godown& godown = *existing;
  dropUnchanged(values, {{"name", core::JsonObject(godown.name)},
                         {"kind", core::JsonObject(godown.kind)},
                         {"firm_id", storedText(godown.firmId)},
                         {"phone", storedText(godown.phone)},
                         {"email", storedText(godown.email)},
                         {"gstin", storedText(godown.gstin)},
                         {"pincode", storedText(godown.pincode)},
                         {"address", storedText(godown.address)},
                         {"is_active", core::JsonObject(godown.isActive)}});
  return values;
}

}  // namespace tamvio::features::godowns
