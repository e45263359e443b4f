#pragma once
// What the global search lists for what it found, worked out without
// widgets: a heading per section that has matches, then its rows in order,
// each with the words it shows and the route it opens.
#include <cstdint>
#include <string>
#include <vector>

#include "data/repositories/bill_summary.h"
#include "data/repositories/item_stock.h"
#include "data/repositories/party_balance_rows.h"
#include "features/common/search_rules.h"

namespace tamvio::l10n {
class ShellSearchTexts;
}

namespace tamvio::features::search {

struct SearchRow {
  enum class Kind { heading, bill, party, item, serial };
  Kind kind = Kind::heading;
  std::string key;  // a result's object name; a heading's "heading-" and its section
  std::string icon;
  std::string title;
  std::string below;   // lines under the title, none when empty
  std::string amount;  // a bill's or a product's money at the row's end
  std::int64_t balancePaise = 0;  // a party's balance at the row's end
  std::string route;   // empty: listed, not opened
};

struct SearchFound {
  const std::vector<data::repositories::BillSummary>& bills;
  const std::vector<data::repositories::PartyBalance>& parties;
  const std::vector<data::repositories::ItemStock>& items;
  const std::vector<SerialGroup>& serials;
  bool partiesOffered = false;  // a party's page can be opened
  bool productsOpen = false;    // a product's page can be opened
  std::string today;            // yyyy-MM-dd, for the warranties
};

// At most five bills, five parties and five products are listed.
std::vector<SearchRow> searchRows(const l10n::ShellSearchTexts& texts, const SearchFound& found);

}  // namespace tamvio::features::search
