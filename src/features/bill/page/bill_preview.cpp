/*
 * Gathers the facts that decide a draft's tax from the live views and runs the tax calculator over
 * the draft's lines. taxContextOf is the shared source: placeOf takes the place of supply from it,
 * billPreview the mode and the interstate flag. No result is kept here, so a caller gets the
 * figures for the views as they stand at the call.
 */
#include "features/bill/page/bill_preview.h"

#include <algorithm>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "domain/tax/tax_context.h"
#include "domain/tax/tax_switches.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/customer_rules.h"

namespace tamvio::features::billpage {

domain::tax::TaxContext taxContextOf(app::ProviderGraph& graph, const BillDraft& draft) {
  domain::tax::TaxFacts facts;
  const auto& business = graph.views().business()->value().value();
  if (business && *business) {
    facts.businessMode = domain::tax::findGstMode((*business)->gstMode).value_or(domain::tax::GstMode::none);
    facts.businessState = (*business)->stateCode;
  }
  // A firm id that is not in the loaded list leaves the firm facts unset, just as no firm does.
  const auto firmId = draft.firmId ? draft.firmId : graph.currentFirmId();
  if (firmId) {
    const auto& firms = graph.views().allFirms()->value().value();
    if (firms) {
      const auto firm = std::find_if(firms->begin(), firms->end(), [&](const auto& f) { return f.id == *firmId; });
      if (firm != firms->end()) {
        facts.hasFirm = true;
        facts.firmState = firm->stateCode;
        facts.firmGstin = firm->gstin;
      }
    }
  }
  // The party's state is looked up only while no place was picked by hand.
  if (!draft.placeOfSupply && draft.partyId) {
    const auto parties = graph.views().parties(std::string());
    const auto& value = parties->value().value();
    if (const auto* listed = listedParty(value ? &*value : nullptr, draft.partyId))
      facts.partyState = listed->party.stateCode;
  }
  facts.chosenPlace = draft.placeOfSupply;
  return domain::tax::taxContextOf(facts);
}

std::optional<std::string> placeOf(app::ProviderGraph& graph, const BillDraft& draft) {
  return taxContextOf(graph, draft).placeOfSupply;
}

bool withholdSwitch(app::ProviderGraph& graph, const BillDraft& draft) {
  const auto& business = graph.views().business()->value().value();
  if (!business || !*business || !draft.carriesMoney()) return false;
  const auto switches = domain::tax::TaxSwitches::of((*business)->gstMode, (*business)->taxSettings);
  // A purchase reads the TCS switch; each other kind that got past carriesMoney() reads the TDS
  // switch.
  return draft.kind == DocumentKind::purchase ? switches.tcs() : switches.tds();
}

std::optional<domain::tax::InvoiceResult> billPreview(app::ProviderGraph& graph, const BillDraft& draft,
                                                      const std::string& shippingName) {
  // The try spans the building of the lines as well as the calculation, so InvalidTaxInput from
  // either gives none, the same answer as for a draft without lines. Other exceptions go on to the
  // caller.
  try {
    const auto lines = draft.lines(shippingName);
    if (lines.empty()) return std::nullopt;
    const auto context = taxContextOf(graph, draft);
    std::vector<domain::tax::LineInput> inputs;
    inputs.reserve(lines.size());
    for (const auto& line : lines) inputs.push_back(line.input());
    return domain::tax::TaxCalculator::calculate(
        domain::tax::forDocument(context.mode, domain::documents::codeOf(draft.kind)), context.interState, inputs,
        draft.roundOff);
  } catch (const domain::tax::InvalidTaxInput&) {
    return std::nullopt;
  }
}

}  // namespace tamvio::features::billpage
