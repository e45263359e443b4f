#pragma once
// What the items list shows, worked out without any widget: which products
// pass the filters (five rules, in order), the quantity and subtitle of a
// row, which empty text applies, and the ticks of the delete selection.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/repositories/item_list_row.h"

namespace tamvio::l10n {
class ItemsTexts;
}

namespace tamvio::features::items {

using data::repositories::ItemListRow;
using data::repositories::StockTotals;
// Item id to its quantity in the chosen place (thousandths); missing counts as zero.
using PlaceStock = std::map<std::string, std::int64_t>;

struct ItemsListFilter {
  std::string search{};                   // as typed
  std::optional<std::string> category{};  // none: every category
  std::optional<std::string> brand{};     // none: every brand
  std::optional<std::string> place{};     // a stock place key; none: the whole stock
  bool runningLow = false;
};

// Positions in `rows` of the products shown, in the rows' order:
//  1. a chosen category keeps the products of exactly that category;
//  2. a chosen brand keeps the products of exactly that brand;
//  3. running low keeps stock-tracked products without variant options whose
//     total stock is 0 or less or not above their low-stock level;
//  4. variants of a live parent are left out unless there is a search text,
//     running low is on or a place is chosen (a variant whose parent is gone
//     lists like any product);
//  5. a chosen place keeps the products whose quantity there is not zero.
std::vector<int> shownProducts(const std::vector<ItemListRow>& rows, const StockTotals& totals,
                               const ItemsListFilter& filter, const PlaceStock& inPlace);

// The quantity a row shows: its quantity in the chosen place, else its total.
std::int64_t shownStock(const ItemListRow& row, const StockTotals& totals, const ItemsListFilter& filter,
                        const PlaceStock& inPlace);

// A rate in basis points as a percent with at least one decimal: 1800 gives
// "18.0", 250 "2.5", 25 "0.25".
std::string gstRateText(std::int64_t rateBp);

// The price (only for a user who sees sale prices), " / " and the base unit,
// then " · GST 18.0%" for a rate above 0 and " · " and the category.
std::string itemRowSubtitle(const ItemListRow& row, bool seesSalePrice, const l10n::ItemsTexts& texts);

// The empty list says "Nothing found" for a search, a category or running
// low; a brand or place alone gives the text of a shop with no products.
bool emptyMeansNothingFound(const ItemsListFilter& filter);

// The filter bar shows when there are categories, brands, godowns or firm
// places, or some product of the search has a low-stock level or runs low.
bool filterBarShown(const std::vector<ItemListRow>& rows, const StockTotals& totals, bool hasCategories,
                    bool hasBrands, bool hasPlaces);

// The ticked set of the delete selection. Ticks survive searches and
// filters, but the count and the deletion take only ids the current search
// returned, so that "Delete (n)" deletes exactly n.
class ItemTicks {
public:
  enum class AllState { none, some, all };

  void toggle(const std::string& id);
  bool ticked(const std::string& id) const { return ids_.contains(id); }
  void clear() { ids_.clear(); }
  // "Select all" over every product the search returned, hidden ones too:
  // clears them all when all are ticked, else ticks them all.
  void toggleAll(const std::vector<ItemListRow>& result);
  AllState allState(const std::vector<ItemListRow>& result) const;
  // The ticked products of the result, in its order.
  std::vector<data::local::Item> inResult(const std::vector<ItemListRow>& result) const;
  int countInResult(const std::vector<ItemListRow>& result) const;

private:
  std::set<std::string> ids_;
};

}  // namespace tamvio::features::items
