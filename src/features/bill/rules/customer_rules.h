#pragma once
// What the customer block of the bill page decides without widgets: the
// parties a typed name offers, what choosing or clearing a party resets on
// the draft, the addresses a party fills, when typing unlinks the party, and
// the bill's place of supply.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/repositories/party_balance_rows.h"

namespace tamvio::features::billpage {

class BillDraft;

// The label of the name box: "Supplier *", "Customer *" or "Customer name (optional)".
enum class PartyLabel { supplier, customer, customerOptional };
PartyLabel partyLabel(const BillDraft& draft);

inline constexpr std::size_t kPartySuggestions = 8;

// The first `limit` parties, in list order, whose name in lower case holds
// the typed text trimmed and in lower case, or whose phone holds it; every
// party matches a blank text.
std::vector<const data::repositories::PartyBalance*> partySuggestions(
    const std::vector<data::repositories::PartyBalance>& parties, std::string_view typed,
    std::size_t limit = kPartySuggestions);

// The chosen party's entry in the list; null without a choice, while the list
// is not there, or when the party is not in it.
const data::repositories::PartyBalance* listedParty(const std::vector<data::repositories::PartyBalance>* parties,
                                                    const std::optional<std::string>& partyId);

// A new text of the name box unlinks the chosen party when it differs from
// that party's listed name, or the party is not listed.
bool typingUnlinks(const BillDraft& draft, const data::repositories::PartyBalance* listed, std::string_view text);

// What choosing a party (none: clearing it) resets at once, before the
// party's row is read: the hand-picked place of supply, the points, the
// withholding not settled by hand, the addresses still as they were filled,
// and the walk-in phone when a party is chosen.
void resetForParty(BillDraft& draft, const std::optional<std::string>& partyId);

// The party's address and pincode, those present and not blank, joined with " - ".
std::string billingAddressOf(const data::local::Party& party);

// Fills each blank address of the draft from the party and remembers the
// text filled, so that a later party replaces it only while it is untouched.
void fillAddresses(BillDraft& draft, const data::local::Party& party);

// The withholding rate the party presets on the draft: only on a sale that
// does not edit a saved bill and whose withholding was not settled by hand,
// while TDS is on and the party has a rate.
std::optional<std::string> presetRateId(const BillDraft& draft, const data::local::Party& party, bool tdsOn);

}  // namespace tamvio::features::billpage
