#pragma once
// Which parties a list of customers or suppliers shows for a search: the
// parties list, the party chooser. Plain values, no Qt.
#include <string>
#include <string_view>
#include <vector>

#include "data/local/tables/parties_table.h"
#include "data/repositories/party_balance_rows.h"

namespace tamvio::features {

enum class PartySide { customers, suppliers };

// A party of type "both" stands on either side.
bool onSide(const data::local::Party& party, PartySide side);

// The name holds the search without regard to case, or the phone holds it as
// typed; a blank search matches every party. The search is trimmed first.
bool matchesSearch(const data::local::Party& party, std::string_view search);

// The parties' names in lower case, worked out once per list, so that a
// keystroke in a list of thousands only compares.
class PartySearch {
public:
  PartySearch() = default;
  explicit PartySearch(const std::vector<data::repositories::PartyBalance>& parties);

  // The positions in `parties` (the list it was made from, in its order) of
  // those on the side that match.
  std::vector<int> shown(const std::vector<data::repositories::PartyBalance>& parties, PartySide side,
                         std::string_view search) const;

private:
  std::vector<std::string> lowered_;
};

std::vector<int> shownParties(const std::vector<data::repositories::PartyBalance>& parties, PartySide side,
                              std::string_view search);

}  // namespace tamvio::features
