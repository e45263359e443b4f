// SettingsCommands::prepareNewBusiness: the first records of a business made
// on this device, in one batch: its profile, the built-in tax components, the
// standard GST groups, an exempt group and the device's first bill series.
#include <array>

#include "data/repositories/repository_gate.h"
#include "data/repositories/settings_commands.h"
#include "domain/tax/gst_states.h"
#include "domain/tax/tax_groups.h"

namespace tamvio::data::repositories {
namespace {

using domain::tax::TaxGroups;
using domain::tax::TaxPart;

// The standard group rates in basis points, in the order they are made.
constexpr std::array<std::int64_t, 6> standardRatesBp{0, 25, 300, 500, 1800, 4000};

// For every standard rate its IGST whole and its two halves (UTGST in a union
// territory with its own tax, else SGST), then the exempt component.
std::vector<TaxPart> builtInParts(bool unionTerritory) {
  const std::string stateKind = unionTerritory ? "utgst" : "sgst";
  std::vector<TaxPart> parts;
  for (const std::int64_t rateBp : standardRatesBp) {
    parts.push_back(TaxPart{"igst", rateBp * 10});
    parts.push_back(TaxPart{"cgst", rateBp * 5});
    parts.push_back(TaxPart{stateKind, rateBp * 5});
  }
  parts.push_back(TaxPart{"exempt", 0});
  return parts;
}

bool isUnionTerritory(const core::JsonObject& profile) {
  const auto code = profile.find("state_code");
  if (code == profile.end() || !code->is_string()) return false;
  const domain::tax::GstState* state = domain::tax::GstStates::of(code->get_ref<const std::string&>());
  return state && state->unionTerritory;
}

}  // namespace

void SettingsCommands::prepareNewBusiness(const core::JsonObject& profile) {
  const bool unionTerritory = isUnionTerritory(profile);
  const std::string stateKind = unionTerritory ? "utgst" : "sgst";
  std::vector<local::SyncOp> records;
  records.push_back(gate_.op("business", "update", gate_.businessId_, profile));
  for (const TaxPart& part : builtInParts(unionTerritory)) {
    core::JsonObject payload = core::JsonObject::object();
    payload["label"] = TaxGroups::label(part.kind, part.rateMilliPct);
    payload["kind"] = part.kind;
    payload["rate_milli_pct"] = part.rateMilliPct;
    records.push_back(gate_.op("tax_component", "create",
                               TaxGroups::defaultId(gate_.businessId_, part.kind, part.rateMilliPct),
                               std::move(payload)));
  }
  for (const std::int64_t rateBp : standardRatesBp) {
    core::JsonObject payload = core::JsonObject::object();
    payload["label"] = "GST " + TaxGroups::percent(rateBp * 10) + "%";
    payload["rate_bp"] = rateBp;
    payload["parts"] = core::JsonObject::array({TaxGroups::defaultId(gate_.businessId_, "cgst", rateBp * 5),
                                                TaxGroups::defaultId(gate_.businessId_, stateKind, rateBp * 5)});
    records.push_back(gate_.op("tax_rate", "create", gate_.newId(), std::move(payload)));
  }
  core::JsonObject exempt = core::JsonObject::object();
  exempt["label"] = "Exempt";
  exempt["rate_bp"] = 0;
  exempt["parts"] = core::JsonObject::array({TaxGroups::defaultId(gate_.businessId_, "exempt", 0)});
  exempt["supply_kind"] = "exempt";
  records.push_back(gate_.op("tax_rate", "create", gate_.newId(), std::move(exempt)));
  core::JsonObject series = core::JsonObject::object();
  series["prefix"] = "INV-" + gate_.seriesCode_;
  records.push_back(gate_.op("invoice_series", "create", gate_.newId(), std::move(series)));
  gate_.store_.recordAll(records);
}

}  // namespace tamvio::data::repositories
