/*
 * Decides which parties a list shows for a side and a search text. PartySearch lower-cases the
 * names once, so that each keystroke compares prepared text; it has to be built again when the
 * list changes. Results are positions in the caller's list, in its order.
 */
#include "features/common/party_list_rules.h"

#include <algorithm>

#include "core/text.h"

namespace tamvio::features {
namespace {

// The search trimmed, and its lower-case form for the name.
struct Wanted {
  // Compared with the phone as typed, while the lower-case form is for the name.
  std::string typed;
  std::string lowered;
};

Wanted wantedOf(std::string_view search) {
  std::string typed = core::trim(search);
  std::string lowered = core::lowerCase(typed);
  return {std::move(typed), std::move(lowered)};
}

// `loweredName` must already be lower-case. An empty search matches every party, with or without a
// phone.
bool matches(const data::local::Party& party, const std::string& loweredName, const Wanted& wanted) {
  if (wanted.typed.empty()) return true;
  if (loweredName.find(wanted.lowered) != std::string::npos) return true;
  return party.phone && party.phone->find(wanted.typed) != std::string::npos;
}

}  // namespace

bool onSide(const data::local::Party& party, PartySide side) {
  if (party.type == "both") return true;
  // Any type other than "supplier" and "both" counts as a customer.
  return side == PartySide::suppliers ? party.type == "supplier" : party.type != "supplier";
}

bool matchesSearch(const data::local::Party& party, std::string_view search) {
  return matches(party, core::lowerCase(party.name), wantedOf(search));
}

PartySearch::PartySearch(const std::vector<data::repositories::PartyBalance>& parties) {
  lowered_.reserve(parties.size());
  for (const auto& entry : parties) lowered_.push_back(core::lowerCase(entry.party.name));
}

std::vector<int> PartySearch::shown(const std::vector<data::repositories::PartyBalance>& parties, PartySide side,
                                    std::string_view search) const {
  const Wanted wanted = wantedOf(search);
  std::vector<int> shown;
  // Stays within both lists if their lengths differ: with 5 parties and 4 prepared names, the
  // fifth is not considered.
  const std::size_t count = std::min(parties.size(), lowered_.size());
  for (std::size_t at = 0; at < count; ++at) {
    const auto& party = parties[at].party;
    if (onSide(party, side) && matches(party, lowered_[at], wanted)) shown.push_back(static_cast<int>(at));
  }
  return shown;
}

std::vector<int> shownParties(const std::vector<data::repositories::PartyBalance>& parties, PartySide side,
                              std::string_view search) {
  // Prepares all names on every call; for repeated searches over one list, keep a PartySearch
  // instead.
  return PartySearch(parties).shown(parties, side, search);
}

}  // namespace tamvio::features
