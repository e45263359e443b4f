/*
 * Turns stored tax records and a half-filled group dialog into texts and flags, without drawing or
 * writing anything. taxesShown() gathers it for the page: it takes the business record and the
 * lists, and builds each group row through groupSubtitle(), which resolves stored part ids with
 * groupParts(). GroupDraft answers its questions by first picking its components from the list it
 * is given, so its results follow that list and not the ids alone. Component rates are in
 * thousandths of a percent and group rates in hundredths, hence the factor 10 wherever the two
 * meet. taxRefusalText() stands apart and turns a caught failure into a message.
 */
#include "features/settings/setup/tax_setup_rules.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/text.h"
#include "domain/places/places.h"
#include "features/settings/setup/tds_tcs_switches.h"
#include "display/domain_words.h"
#include "data/repositories/repository_errors.h"
#include "l10n/areas/settings_setup.h"

namespace tamvio::features::setup {

using data::local::TaxComponent;
using domain::tax::TaxGroups;
using domain::tax::TaxPart;

const std::vector<std::string>& componentKinds() {
  static const std::vector<std::string> kinds{"igst", "cgst", "sgst", "utgst", "exempt"};
  return kinds;
}

std::string componentKindName(const l10n::SettingsSetupTexts& texts, std::string_view kind) {
  if (kind == "igst") return texts.tgKind_igst();
  if (kind == "cgst") return texts.tgKind_cgst();
  if (kind == "sgst") return texts.tgKind_sgst();
  if (kind == "utgst") return texts.tgKind_utgst();
  return texts.tgKind_exempt();
}

// An optional without a value equals neither literal, so none falls through to the last line just
// as an unknown word does.
std::string supplyKindName(const l10n::SettingsSetupTexts& texts, const std::optional<std::string>& supplyKind) {
  if (supplyKind == "exempt") return texts.tgExempt();
  if (supplyKind == "non_gst") return texts.tgNonGst();
  return texts.tgNil();
}

std::vector<TaxComponent> groupParts(const std::optional<std::string>& partsText,
                                     const std::vector<TaxComponent>& components) {
  std::vector<TaxComponent> parts;
  if (!partsText) return parts;
  // With exceptions switched off, malformed text comes back as a discarded value, which is not an
  // array and so ends at the next check.
  const auto ids = nlohmann::json::parse(*partsText, nullptr, false);
  if (!ids.is_array()) return parts;
  for (const auto& id : ids) {
    if (!id.is_string()) continue;
    // The stored ids lead and the list is only searched, so the result keeps the stored order and
    // an id stored twice gives its component twice.
    const auto found = std::find_if(components.begin(), components.end(),
                                    [&](const TaxComponent& c) { return c.id == id.get<std::string>(); });
    if (found != components.end()) parts.push_back(*found);
  }
  return parts;
}

std::string groupSubtitle(const l10n::SettingsSetupTexts& texts, const data::local::TaxRate& group,
                          const std::vector<TaxComponent>& components) {
  std::vector<std::string> pieces;
  std::vector<std::string> labels;
  for (const TaxComponent& part : groupParts(group.parts, components)) labels.push_back(part.label);
  // Left out when no part was found, so the line does not begin with a separator.
  if (!labels.empty()) pieces.push_back(core::join(labels, " + "));
  if (group.rateBp > 0) {
    // A group of 1800 becomes 18000 thousandths, which is 18 percent.
    pieces.push_back(texts.tgToOtherStates(TaxGroups::percent(group.rateBp * 10)));
  } else {
    pieces.push_back(supplyKindName(texts, group.supplyKind));
  }
  if (!group.isActive) pieces.push_back(texts.tgOff());
  return core::join(pieces, " · ");
}

std::vector<TaxComponent> GroupDraft::parts(const std::vector<TaxComponent>& components) const {
  std::vector<TaxComponent> picked;
  // Walks the list and not the set, whose order is that of the id strings. A chosen id that the
  // list lacks drops out silently and adds nothing to the rate.
  for (const TaxComponent& component : components) {
    if (chosen.count(component.id) != 0) picked.push_back(component);
  }
  return picked;
}

namespace {
std::vector<TaxPart> taxParts(const std::vector<TaxComponent>& parts) {
  std::vector<TaxPart> out;
  for (const TaxComponent& part : parts) out.push_back({part.kind, part.rateMilliPct});
  return out;
}
}  // namespace

std::int64_t GroupDraft::rateBp(const std::vector<TaxComponent>& components) const {
  return TaxGroups::rateOf(taxParts(parts(components)));
}

std::optional<domain::tax::TaxGroupProblem> GroupDraft::problem(const std::vector<TaxComponent>& components) const {
  const std::int64_t rate = rateBp(components);
  // Answered here, before the shared check is asked, so an untouched dialog counts as unfinished.
  // Choosing a supply kind is enough to get past it without any part.
  if (chosen.empty() && rate == 0 && !supplyKind) return domain::tax::TaxGroupProblem::notHalves;
  // Looks in the whole list, not just the chosen parts, for an IGST component that is switched on
  // and has exactly the group's rate: a group of 1800 needs one of 18000.
  const bool igst = std::any_of(components.begin(), components.end(), [&](const TaxComponent& c) {
    return c.isActive && c.kind == "igst" && c.rateMilliPct == rate * 10;
  });
  return TaxGroups::problem(rate, taxParts(parts(components)), igst);
}

bool GroupDraft::offersSupplyKind(const std::vector<TaxComponent>& components) const {
  const auto picked = parts(components);
  // The parts are tested as well as the sum, so one part with a rate is enough to withdraw the
  // choice. With nothing picked all_of is true, and the choice is offered.
  return rateBp(components) == 0 &&
         std::all_of(picked.begin(), picked.end(), [](const TaxComponent& c) { return c.rateMilliPct == 0; });
}

std::string GroupDraft::suggestedName(const l10n::SettingsSetupTexts& texts,
                                      const std::vector<TaxComponent>& components) const {
  const std::int64_t rate = rateBp(components);
  if (rate > 0) return "GST " + TaxGroups::percent(rate * 10) + "%";
  if (!supplyKind) return "GST 0%";
  return supplyKindName(texts, supplyKind);
}

std::optional<std::string> suggestedRateName(std::string_view kind, std::string_view typedPercent) {
  // The typed percentage is not read for this kind, so a name is suggested even while that field
  // is empty or unreadable.
  if (kind == "exempt") return TaxGroups::label(kind, 0);
  const auto milli = TaxGroups::parseComponentPercent(typedPercent);
  if (!milli) return std::nullopt;
  return TaxGroups::label(kind, *milli);
}

std::optional<std::string> taxRefusalText(const l10n::SettingsSetupTexts& texts, const std::exception_ptr& failure,
                                          std::int64_t groupRateBp) {
  namespace repo = data::repositories;
  // Rethrowing a null exception pointer is undefined, so no failure has to leave before the try.
  if (!failure) return std::nullopt;
  try {
    std::rethrow_exception(failure);
  } catch (const repo::TaxRateExists& exists) {
    return texts.tgRateExists(exists.label());
  } catch (const repo::TaxRateInUse& inUse) {
    return texts.tgRateInUse(core::join(inUse.groupLabels(), ", "));
  } catch (const repo::TaxGroupInUse& inUse) {
    const auto& names = inUse.itemNames();
    constexpr std::size_t shown = 5;
    // The end is clamped to the list's size, since stepping past it would be undefined. Seven
    // names give the first five and the ellipsis; exactly five give no ellipsis.
    std::vector<std::string> first(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(std::min(shown, names.size())));
    std::string listed = core::join(first, ", ");
    if (names.size() > shown) listed += " …";
    return texts.tgGroupInUse(listed);
  } catch (const repo::TaxGroupRefused& refused) {
    // The one message that uses groupRateBp; the other refusals carry all they need.
    return display::taxGroupProblemText(texts, refused.problem(), groupRateBp);
  } catch (...) {
  }
  return std::nullopt;
}

TaxesShown taxesShown(const l10n::SettingsSetupTexts& texts, const data::local::BusinessData& business,
                      const std::vector<data::local::TaxComponent>& components,
                      const std::vector<data::local::TaxRate>& groups,
                      const std::vector<data::local::TdsTcsRate>& tdsTcsRates, bool editable) {
  const auto percentOf = [](std::int64_t milliPct) { return domain::tax::TaxGroups::percent(milliPct) + "%"; };
  TaxesShown shown;
  shown.editable = editable;
  shown.gstMode = business.gstMode;
  shown.compositionHint = business.gstMode == "composition";
  // The title below dereferences the GSTIN on the strength of this flag, so the test for a present
  // value must stay part of it.
  shown.gstinRow = business.gstMode != "none" && business.gstin && !business.gstin->empty();
  if (shown.gstinRow) {
    shown.gstinTitle = texts.gstin() + ": " + *business.gstin;
    shown.gstinSubtitle = texts.state() + ": " + domain::places::stateName(business.stateCode);
  }
  const bool regular = business.gstMode == "regular";
  const ShownTaxSwitches switches = readSwitches(business);
  // A regular business shows HSN as on whatever is stored, and the switch below is then disabled.
  // Place of supply is the reverse: it shows the stored value in every mode but can be turned only
  // by a regular business.
  shown.hsnOn = regular || switches.hsn;
  shown.hsnEnabled = editable && !regular;
  shown.hsnLocked = regular;
  shown.placeOn = switches.placeOfSupply;
  shown.placeEnabled = editable && regular;
  // The page matches these entries to its own parts by position, so the order has to stay TDS,
  // TCS. A kind that is off still gets its entry, with no rates, which keeps the second in its
  // place.
  for (const auto& [kind, on] : {std::pair{"tds", switches.tds}, std::pair{"tcs", switches.tcs}}) {
    TdsTcsShown part{kind, on, {}};
    if (on) {
      for (const auto& rate : tdsTcsRatesOf(tdsTcsRates, kind, false)) {
        part.rates.push_back(
            {rate.id, rate.name, rate.isActive ? std::string() : texts.tgOff(), percentOf(rate.rateMilliPct), rate.isActive});
      }
    }
    shown.tdsTcs.push_back(std::move(part));
  }
  for (const auto& component : components) {
    std::string subtitle = componentKindName(texts, component.kind);
    if (!component.isActive) subtitle += " · " + texts.tgOff();
    shown.rates.push_back(
        {component.id, component.label, std::move(subtitle), percentOf(component.rateMilliPct), component.isActive});
  }
  for (const auto& group : groups) {
    shown.groups.push_back({group.id, group.label, groupSubtitle(texts, group, components), std::string(), group.isActive});
  }
  return shown;
}

}  // namespace tamvio::features::setup
