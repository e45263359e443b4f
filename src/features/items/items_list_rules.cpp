/*
 * Decides which products the list shows and what each row says, from plain data and with no widget
 * or stored state except the tick set. The stock functions share one convention: a chosen place
 * switches the quantity from the product's total to its entry in the place map. The tick functions
 * take the search result as an argument, since the set itself may hold ids from earlier searches.
 */
#include "features/items/items_list_rules.h"

#include <algorithm>

#include "core/money.h"
#include "data/repositories/item_stock.h"
#include "data/repositories/product_line.h"
#include "l10n/areas/items.h"

namespace tamvio::features::items {

namespace {

// A product absent from the map counts the same as one stored with 0, so the place filter hides
// both.
std::int64_t placeQuantity(const ItemListRow& row, const PlaceStock& inPlace) {
  const auto found = inPlace.find(row.item.id);
  return found == inPlace.end() ? 0 : found->second;
}

}  // namespace

std::vector<int> shownProducts(const std::vector<ItemListRow>& rows, const StockTotals& totals,
                               const ItemsListFilter& filter, const PlaceStock& inPlace) {
  // The same for the whole pass: any one of these three lists variants as rows of their own. A
  // category or brand alone does not.
  const bool variantsListed = !filter.search.empty() || filter.runningLow || filter.place.has_value();
  std::vector<int> shown;
  shown.reserve(rows.size());
  for (int n = 0; n < static_cast<int>(rows.size()); ++n) {
    const ItemListRow& row = rows[static_cast<std::size_t>(n)];
    const data::repositories::ItemListFields& item = row.item;
    if (filter.category && item.category != filter.category) continue;
    if (filter.brand && item.brand != filter.brand) continue;
    // Judged on the total even when a place is chosen.
    if (filter.runningLow && !data::repositories::ItemStock::runningLow(item, totals.of(item))) continue;
    if (!variantsListed && row.isListedVariant()) continue;
    // A negative quantity is not zero, so an oversold product stays in the list.
    if (filter.place && placeQuantity(row, inPlace) == 0) continue;
    shown.push_back(n);
  }
  return shown;
}

std::int64_t shownStock(const ItemListRow& row, const StockTotals& totals, const ItemsListFilter& filter,
                        const PlaceStock& inPlace) {
  return filter.place ? placeQuantity(row, inPlace) : totals.of(row.item);
}

// Expects a rate of 0 or more. 1205 splits into 12 and 5 and needs the padding zero, "12.05"; 1250
// leaves 50, a multiple of ten, and gives "12.5".
std::string gstRateText(std::int64_t rateBp) {
  const std::int64_t whole = rateBp / 100;
  const std::int64_t hundredths = rateBp % 100;
  std::string text = std::to_string(whole) + ".";
  if (hundredths == 0) return text + "0";
  if (hundredths % 10 == 0) return text + std::to_string(hundredths / 10);
  return text + (hundredths < 10 ? "0" : "") + std::to_string(hundredths);
}

std::string itemRowSubtitle(const ItemListRow& row, bool seesSalePrice, const l10n::ItemsTexts& texts) {
  std::string text = seesSalePrice ? core::Money(row.item.salePricePaise).format() : std::string();
  text += " / " + data::repositories::ProductLine::baseUnit(row.item.asItem());
  // The rate is above 0 here, as gstRateText() needs.
  if (row.rateBp > 0) text += " · " + texts.itemRowGst(gstRateText(row.rateBp));
  if (row.item.category && !row.item.category->empty()) text += " · " + *row.item.category;
  return text;
}

bool emptyMeansNothingFound(const ItemsListFilter& filter) {
  return !filter.search.empty() || filter.category.has_value() || filter.runningLow;
}

bool filterBarShown(const std::vector<ItemListRow>& rows, const StockTotals& totals, bool hasCategories,
                    bool hasBrands, bool hasPlaces) {
  if (hasCategories || hasBrands || hasPlaces) return true;
  // The whole list of rows is looked at, not the filtered one, so a filter that hides each row
  // does not take the bar away with it.
  return std::any_of(rows.begin(), rows.end(), [&](const ItemListRow& row) {
    return row.item.lowStockMilli.has_value() || data::repositories::ItemStock::runningLow(row.item, totals.of(row.item));
  });
}

void ItemTicks::toggle(const std::string& id) {
  // erase() returns how many ids it removed; 0 means the id was not ticked, so it is added.
  if (!ids_.erase(id)) ids_.insert(id);
}

// Touches the ids of this result alone; ticks from other searches stay. A partly ticked result
// becomes fully ticked, and the next call clears it.
void ItemTicks::toggleAll(const std::vector<ItemListRow>& result) {
  if (allState(result) == AllState::all) {
    for (const ItemListRow& row : result) ids_.erase(row.item.id);
    return;
  }
  for (const ItemListRow& row : result) ids_.insert(row.item.id);
}

ItemTicks::AllState ItemTicks::allState(const std::vector<ItemListRow>& result) const {
  const int ticked = countInResult(result);
  // Tested first so that an empty result gives none; 0 of 0 would otherwise count as all.
  if (ticked == 0) return AllState::none;
  return ticked == static_cast<int>(result.size()) ? AllState::all : AllState::some;
}

std::vector<data::local::Item> ItemTicks::inResult(const std::vector<ItemListRow>& result) const {
  std::vector<data::local::Item> items;
  for (const ItemListRow& row : result) {
    if (ids_.contains(row.item.id)) items.push_back(row.item.asItem());
  }
  return items;
}

// Counts rows rather than the size of the set: with 5 ids ticked and 2 of them in the result, the
// answer is 2.
int ItemTicks::countInResult(const std::vector<ItemListRow>& result) const {
  return static_cast<int>(std::count_if(result.begin(), result.end(),
                                        [&](const ItemListRow& row) { return ids_.contains(row.item.id); }));
}

}  // namespace tamvio::features::items
