/*
 * Joins the sold and bought totals of a period with the item table and returns them as sorted
 * rows. Each total gets a text key, an item id or a typed name, and itemSalesRows finds the sold
 * side, the bought side and the item of a row through it, so any of the three may be absent.
 * inBase and the two amount functions serve the sort here and the figures callers print, which
 * keeps order and figures in step. The rows hold copies, so they outlive the lists they were built
 * from.
 */
#include "features/reports/item_sales_rows.h"

#include <algorithm>
#include <map>

#include "core/int_math.h"
#include "core/text.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/items_table.h"

namespace tamvio::features::reports {

using data::repositories::ItemTotal;

namespace {

// The prefix keeps typed names apart from item ids in the same maps and tells the row loop not to
// look for an item. Lower case lets the sold and bought side of one typed name meet on one key.
std::string keyOf(const ItemTotal& total) {
  return total.itemId ? *total.itemId : "line:" + core::lowerCase(total.name);
}

}  // namespace

std::int64_t ItemSalesRow::inBase(std::int64_t qtyMilli) const {
  // At 1000 both units are equal, and a size of zero or less leaves the quantity as it is, which
  // also keeps the division from a zero divisor. With a size of 500, a quantity of 2000 becomes
  // 2000 × 1000 / 500 = 4000.
  if (baseSizeMilli == 1000 || baseSizeMilli <= 0) return qtyMilli;
  return core::IntMath::divHalfAway(core::IntMath::product(qtyMilli, 1000), baseSizeMilli);
}

std::int64_t itemSoldAmount(const ItemSalesRow& row, const ReportParams& params) {
  return row.sold.taxablePaise + (params.ticks.contains("gst") ? row.sold.taxPaise : 0);
}

std::int64_t itemBoughtAmount(const ItemSalesRow& row, const ReportParams& params) {
  return row.bought.taxablePaise + (params.ticks.contains("gst") ? row.bought.taxPaise : 0);
}

std::vector<ItemSalesRow> itemSalesRows(ReportQueries& queries, const ReportParams& params) {
  const std::vector<ItemTotal> sold =
      queries.itemTotals(params.range, params.brand, params.category, params.saleFilter, false);
  std::vector<ItemTotal> bought;
  // When this fails, bought stays empty and so does boughtBy, which leaves the bought side of each
  // row at its defaults.
  if (params.ticks.contains("purchases") && params.seesAll) {
    const data::repositories::SaleFilter kept{.firm = params.saleFilter.firm,
                                              .place = params.saleFilter.place,
                                              .kind = params.saleFilter.kind};
    bought = queries.itemTotals(params.range, params.brand, params.category, kept, true);
  }
  std::map<std::string, data::local::Item> items;
  for (data::local::Item& item : data::sql::selectRows<data::local::Item>(queries.database().connection())) {
    // The id is copied before the item is moved, because the move may empty the string that serves
    // as the key.
    std::string id = item.id;
    items.emplace(std::move(id), std::move(item));
  }

  std::vector<std::string> keys;
  // The maps point into sold and bought, so neither list may grow or be reordered until the rows
  // are built.
  std::map<std::string, const ItemTotal*> soldBy, boughtBy;
  const auto keep = [&keys](const std::string& key, std::map<std::string, const ItemTotal*>* into,
                            const ItemTotal* total) {
    if (into && into->emplace(key, total).second == false) return;
    // The search keeps one entry per key in the order first met, which a map would lose. A null
    // map comes from the "unsold" pass, which adds the key without a total.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  };
  for (const ItemTotal& total : sold) keep(keyOf(total), &soldBy, &total);
  for (const ItemTotal& total : bought) keep(keyOf(total), &boughtBy, &total);
  const bool unsold = params.ticks.contains("unsold");
  if (unsold) {
    for (const auto& [id, item] : items) {
      if (item.deletedAt || (item.kind != "product" && item.kind != "service")) continue;
      if (params.category && item.category != params.category) continue;
      if (params.brand && item.brand != params.brand) continue;
      keep(id, nullptr, nullptr);
    }
  }

  std::vector<ItemSalesRow> rows;
  for (const std::string& key : keys) {
    const auto s = soldBy.find(key);
    const auto b = boughtBy.find(key);
    const ItemTotal* soldTotal = s == soldBy.end() ? nullptr : s->second;
    const ItemTotal* boughtTotal = b == boughtBy.end() ? nullptr : b->second;
    if (!soldTotal && !unsold) continue;
    const auto found = key.starts_with("line:") ? items.end() : items.find(key);
    const data::local::Item* item = found == items.end() ? nullptr : &found->second;
    ItemSalesRow row{.key = key};
    // The item's present name comes before the one on the lines, so a renamed item shows its new
    // name. Deleted items are in the map too and still give theirs.
    row.name = item ? item->name : soldTotal ? soldTotal->name : boughtTotal ? boughtTotal->name : std::string();
    if (!item) {
      row.unit = soldTotal ? soldTotal->unit : boughtTotal ? boughtTotal->unit : std::string();
    } else {
      // The smaller unit counts only when it has a name and a size above zero. Unit and
      // baseSizeMilli are then set from the same test, since inBase would otherwise give
      // quantities that do not fit the printed unit.
      const bool base = item->baseUnit && !item->baseUnit->empty() && item->baseSizeMilli && *item->baseSizeMilli > 0;
      row.unit = base && *item->baseSizeMilli != 1000 ? *item->baseUnit : item->unit;
      row.baseSizeMilli = base && *item->baseSizeMilli >= 1 ? *item->baseSizeMilli : 1000;
    }
    if (soldTotal) row.sold = *soldTotal;
    if (boughtTotal) row.bought = *boughtTotal;
    rows.push_back(std::move(row));
  }

  const std::string sort = params.sort.value_or("name");
  std::vector<std::string> lowerNames;
  // Sorting positions instead of rows lets the lower-case names be made once and stay matched to
  // rows by index while the sort runs.
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    order[i] = i;
    lowerNames.push_back(core::lowerCase(rows[i].name));
  }
  // Equal figures fall through to the names, and rows equal in both keep the order of their keys
  // because the sort is stable.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (sort == "amount") {
      const std::int64_t x = itemSoldAmount(rows[a], params), y = itemSoldAmount(rows[b], params);
      if (x != y) return x > y;
    } else if (sort == "qty") {
      const std::int64_t x = rows[a].inBase(rows[a].sold.qtyMilli), y = rows[b].inBase(rows[b].sold.qtyMilli);
      if (x != y) return x > y;
    }
    return lowerNames[a] < lowerNames[b];
  });
  std::vector<ItemSalesRow> sorted;
  sorted.reserve(rows.size());
  for (std::size_t i : order) sorted.push_back(std::move(rows[i]));
  return sorted;
}

}  // namespace tamvio::features::reports
