/*
 * Works out the tax of a draft from the live business, party and firm records, without storing
 * anything. billPreview gathers the draft's lines, the GST mode and the two states, then hands
 * them to the tax calculator; placeOf and withholdSwitch read the same live views for the state
 * and for the withholding switch.
 */
#include "features/billscreen/bill_preview.h"

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "domain/tax/gstin.h"
#include "domain/tax/tax_switches.h"
#include "features/billpage/bill_draft.h"
#include "features/billpage/customer_rules.h"

namespace tamvio::features::billpage {

namespace {

// None while the business record is loading or when there is none.
std::optional<std::string> businessState(app::ProviderGraph& graph) {
  const auto& business = graph.views().business()->value().value();
  if (!business || !*business) return std::nullopt;
  return (*business)->stateCode;
}

}  // namespace

std::optional<std::string> placeOf(app::ProviderGraph& graph, const BillDraft& draft) {
  std::optional<std::string> partyState;
  if (!draft.placeOfSupply && draft.partyId) {
    const auto parties = graph.views().parties(std::string());
    const auto& value = parties->value().value();
    // A place picked by hand skips this lookup; a party not in the loaded list leaves the state
    // empty.
    if (const auto* listed = listedParty(value ? &*value : nullptr, draft.partyId)) partyState = listed->party.stateCode;
  }
  return placeOfSupply(draft, partyState, businessState(graph));
}

bool withholdSwitch(app::ProviderGraph& graph, const BillDraft& draft) {
  const auto& business = graph.views().business()->value().value();
  if (!business || !*business || !draft.carriesMoney()) return false;
  const auto switches = domain::tax::TaxSwitches::of((*business)->gstMode, (*business)->taxSettings);
  return draft.kind == "purchase" ? switches.tcs() : switches.tds();
}

std::optional<domain::tax::InvoiceResult> billPreview(app::ProviderGraph& graph, const BillDraft& draft,
                                                      const std::string& shippingName) {
  try {
    const auto lines = draft.lines(shippingName);
    if (lines.empty()) return std::nullopt;
    // A draft without a firm of its own is taxed under the firm currently chosen.
    const auto firm = draft.firmId ? draft.firmId : graph.currentFirmId();
    const auto mode = domain::tax::forDocument(graph.views().firmGstMode(firm), draft.kind);
    const auto place = placeOf(graph, draft);
    const auto home = businessState(graph);
    std::vector<domain::tax::LineInput> inputs;
    inputs.reserve(lines.size());
    for (const auto& line : lines) inputs.push_back(line.input());
    return domain::tax::TaxCalculator::calculate(
        mode, domain::tax::PlaceOfSupply::isInterState(place, home), inputs, draft.roundOff);
  } catch (const domain::tax::InvalidTaxInput&) {
    // A refused line is a normal state while the user types, so it gives no result instead of an
    // error.
    return std::nullopt;
  }
}

}  // namespace tamvio::features::billpage
