/*
 * Settles the seller's state, the place of supply and the tax mode of a document by falling back
 * from the more specific fact to the more general one. The seller's state is settled first,
 * because it is both the last fallback for the place and one side of the inter-state test.
 */
#include "domain/tax/tax_context.h"

#include "domain/tax/gstin.h"

namespace tamvio::domain::tax {

namespace {

std::optional<std::string> given(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

}  // namespace

TaxContext taxContextOf(const TaxFacts& facts) {
  TaxContext context;
  context.sellerState = facts.hasFirm && given(facts.firmState) ? facts.firmState : given(facts.businessState);
  if (const auto chosen = given(facts.chosenPlace)) {
    context.placeOfSupply = chosen;
  } else if (const auto party = given(facts.partyState)) {
    context.placeOfSupply = party;
  } else {
    // With this fallback the two states are equal or both absent, so the document is never
    // inter-state.
    context.placeOfSupply = context.sellerState;
  }
  // Without a firm the business's mode holds as it is, and no GSTIN is asked for.
  context.mode = facts.hasFirm && !given(facts.firmGstin) ? GstMode::none : facts.businessMode;
  context.interState = PlaceOfSupply::isInterState(context.placeOfSupply, context.sellerState);
  return context;
}

}  // namespace tamvio::domain::tax
