/*
 * Decides how the customer block finds parties and what a party changes on the draft. Choosing one
 * takes two steps: resetForParty clears what belonged to the earlier party, then fillAddresses
 * fills the boxes left blank. Both share the draft's filled texts, which tell an address a party
 * supplied from one typed by hand. The lookups return pointers into the caller's list, so they
 * last only as long as its entries stay in place.
 */
#include "features/bill/rules/customer_rules.h"

#include "core/text.h"
#include "features/bill/rules/bill_draft.h"

namespace tamvio::features::billpage {

namespace {

bool blank(const std::optional<std::string>& text) { return !text || core::trim(*text).empty(); }

// Empties a box still showing what a party filled, and forgets what was filled.
void dropFilled(std::string& text, std::optional<std::string>& filled) {
  // Only an exact match is cleared. An edited address stays, and as the filled text is forgotten
  // either way, it counts as typed by hand from then on.
  if (filled && text == *filled) text.clear();
  filled.reset();
}

void fillBlank(std::string& text, std::optional<std::string>& filled, const std::string& from) {
  // Leaving early keeps `filled` unset, so a typed address is never taken for a filled one.
  if (from.empty() || !core::trim(text).empty()) return;
  text = from;
  filled = from;
}

}  // namespace

PartyLabel partyLabel(const BillDraft& draft) {
  if (draft.supplierSide()) return PartyLabel::supplier;
  if (draft.kind == DocumentKind::sale && !draft.cash) return PartyLabel::customer;
  return PartyLabel::customerOptional;
}

std::vector<const data::repositories::PartyBalance*> partySuggestions(
    const std::vector<data::repositories::PartyBalance>& parties, std::string_view typed, std::size_t limit) {
  const std::string query = core::lowerCase(core::trim(typed));
  std::vector<const data::repositories::PartyBalance*> found;
  for (const auto& entry : parties) {
    // Tested before matching, so a limit of 0 gives an empty list.
    if (found.size() >= limit) break;
    const bool matches = query.empty() || core::lowerCase(entry.party.name).find(query) != std::string::npos ||
                         (entry.party.phone && entry.party.phone->find(query) != std::string::npos);
    if (matches) found.push_back(&entry);
  }
  return found;
}

const data::repositories::PartyBalance* listedParty(const std::vector<data::repositories::PartyBalance>* parties,
                                                    const std::optional<std::string>& partyId) {
  if (parties == nullptr || !partyId) return nullptr;
  for (const auto& entry : *parties) {
    if (entry.party.id == *partyId) return &entry;
  }
  return nullptr;
}

bool typingUnlinks(const BillDraft& draft, const data::repositories::PartyBalance* listed, std::string_view text) {
  if (!draft.partyId) return false;
  // Compared exactly, without trimming or lower-casing, so even an added space unlinks the party.
  return listed == nullptr || listed->party.name != text;
}

void resetForParty(BillDraft& draft, const std::optional<std::string>& partyId) {
  draft.partyId = partyId;
  draft.placeOfSupply.reset();
  draft.pointsRedeemed = 0;
  draft.pointsValuePaise = 0;
  // Withholding on a saved bill being edited, or settled by hand, outlives a change of party.
  if (!draft.editing && !draft.withholdChosen) {
    draft.withholdRateId.reset();
    draft.withholdMilliPct = 0;
    draft.withholdPaise.reset();
  }
  dropFilled(draft.billingAddressText, draft.filledBillingAddress);
  dropFilled(draft.shippingAddressText, draft.filledShippingAddress);
  if (partyId) draft.phoneText.clear();
}

std::string billingAddressOf(const data::local::Party& party) {
  std::vector<std::string> parts;
  for (const auto& part : {party.address, party.pincode}) {
    // Skipping blank parts avoids a stray separator: a pincode alone comes out without " - ".
    if (!blank(part)) parts.push_back(*part);
  }
  return core::join(parts, " - ");
}

// Must run after resetForParty: a box still showing the earlier party's address is not blank and
// would be left alone.
void fillAddresses(BillDraft& draft, const data::local::Party& party) {
  fillBlank(draft.billingAddressText, draft.filledBillingAddress, billingAddressOf(party));
  fillBlank(draft.shippingAddressText, draft.filledShippingAddress,
            party.shippingAddress ? core::trim(*party.shippingAddress) : std::string());
}

std::optional<std::string> presetRateId(const BillDraft& draft, const data::local::Party& party, bool tdsOn) {
  if (draft.kind != DocumentKind::sale || draft.editing || draft.withholdChosen || !tdsOn || blank(party.tdsRateId)) {
    return std::nullopt;
  }
  return party.tdsRateId;
}

}  // namespace tamvio::features::billpage
