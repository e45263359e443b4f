/*
 * Checks the firm form, turns it into the values to save, and works out what the firms page shows.
 * checkFirm only reports errors and firmValues does not call it, so the caller has to check before
 * saving. firmValues gives a full set for a new firm and just the changes for an existing one.
 * firmsPageState derives its switches, hints and lists from one source, with no state kept between
 * calls.
 */
#include "features/places/firms/firm_values.h"

#include <map>

#include "core/text.h"
#include "features/places/godowns/changed_values.h"
#include "l10n/areas/places_firms.h"
#include "display/form_checks.h"

namespace tamvio::features::firms {

using domain::printing::MoreDetails;
using godowns::dropUnchanged;
using godowns::storedText;
using godowns::textOrNone;

FirmErrors checkFirm(const l10n::PlacesFirmsTexts& texts, const FirmInput& input) {
  FirmErrors errors;
  errors.name = display::requiredText(texts, input.name);
  // The view points into the input's own string, which outlives the check; without a state the
  // GSTIN is checked with none given.
  const auto state = input.stateCode ? std::optional<std::string_view>(*input.stateCode) : std::nullopt;
  errors.gstin = display::gstinError(texts, input.gstin, state);
  errors.phone = display::mobileError(texts, input.phone);
  return errors;
}

core::JsonObject firmValues(const FirmInput& input, const std::optional<data::local::Firm>& existing) {
  core::JsonObject values = core::JsonObject::object();
  values["name"] = core::trim(input.name);
  // Upper-cased before the comparison below, so retyping a stored "27AB" as "27ab" is no change.
  values["gstin"] = textOrNone(core::upperCase(input.gstin));
  values["state_code"] = input.stateCode ? core::JsonObject(*input.stateCode) : core::JsonObject(nullptr);
  values["address"] = textOrNone(input.address);
  values["pincode"] = textOrNone(input.pincode);
  values["phone"] = textOrNone(input.phone);
  // A new firm is sent without this key, as the flag is set only when editing.
  if (existing) values["is_active"] = input.active;
  const auto details = MoreDetails::toPayload(input.moreDetails);
  const auto detailsValue = details ? core::JsonObject(*details) : core::JsonObject(nullptr);
  if (!existing) {
    if (!input.moreDetails.empty()) values["more_details"] = detailsValue;
    return values;
  }
  const data::local::Firm& firm = *existing;
  dropUnchanged(values, {{"name", core::JsonObject(firm.name)},
                         {"gstin", storedText(firm.gstin)},
                         {"state_code", storedText(firm.stateCode)},
                         {"address", storedText(firm.address)},
                         {"pincode", storedText(firm.pincode)},
                         {"phone", storedText(firm.phone)},
                         {"is_active", core::JsonObject(firm.isActive)}});
  // Compared in parsed form, not as stored text, so a mere difference in how the details were
  // written down does not count as a change.
  if (input.moreDetails != MoreDetails::parse(firm.moreDetails)) values["more_details"] = detailsValue;
  return values;
}

FirmsPageState firmsPageState(const l10n::PlacesFirmsTexts& texts, const FirmsPageSource& source) {
  FirmsPageState page;
  page.multiFirm = source.multiFirm;
  page.multiGodown = source.multiGodown;
  page.firmSwitchEnabled = source.mayChange;
  // Godowns depend on firms: with multiFirm off this switch stays disabled even for a user who may
  // change things.
  page.godownSwitchEnabled = source.mayChange && source.multiFirm;
  page.godownHint = source.multiFirm ? texts.multiGodownsHint() : texts.godownsNeedFirms();
  // multiFirm is tested first, so with it off the level is the company even if multiGodown is on.
  // With firms on, multiGodown decides between firm and godown.
  page.stockLevel = !source.multiFirm    ? texts.stockLevelCompany()
                    : !source.multiGodown ? texts.stockLevelFirm()
                                          : texts.stockLevelGodown();
  if (source.multiFirm) {
    for (const data::local::Firm& firm : source.firms) {
      // Firms not in use keep their card, marked by inUse.
      page.cards.push_back({.id = firm.id,
                            .name = firm.name,
                            .gstin = firm.gstin.value_or(std::string()),
                            .inUse = firm.isActive,
                            .editable = source.mayChange});
    }
  }
  // A choice needs at least two firms of the user's own; with one or none, computerFirms and
  // computerFirm stay unset.
  page.chooseComputerFirm = source.multiFirm && source.myFirms.size() >= 2;
  if (page.chooseComputerFirm) {
    std::map<std::string, std::string> names;
    for (const data::local::Firm& firm : source.firms) names[firm.id] = firm.name;
    // Follows the order of myFirms, not of firms; an id that firms does not hold gets an empty
    // name.
    for (const std::string& id : source.myFirms) page.computerFirms.emplace_back(id, names[id]);
    page.computerFirm = source.currentFirm;
  }
  page.showAdd = source.multiFirm && source.mayChange;
  return page;
}

}  // namespace tamvio::features::firms
