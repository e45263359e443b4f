#pragma once
// The reads of items: the item lists and one item, stock totals and stock
// per place, brands and categories, batches and serial numbers, an item's
// history and its unit costs. Owned by Queries and reached through items();
// it holds nothing but the database, so a copy reads the same.
//
// A place key names where stock counts (see place_sql.h).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/tables/items_table.h"
#include "data/repositories/batch_serial.h"
#include "data/repositories/counter_closing.h"
#include "data/repositories/item_list_row.h"
#include "data/repositories/item_stock.h"
#include "data/repositories/live_query.h"
#include "data/repositories/product_move.h"
#include "domain/batches/batch_stock.h"

namespace tamvio::data::local {
class AppDatabase;
}

namespace tamvio::data::repositories {

class ItemReads {
public:
  explicit ItemReads(local::AppDatabase& database) : database_(&database) {}

  // ---- Items and stock

  // Items not deleted whose name holds the text (literally) or whose barcode
  // is the trimmed text, by name without regard to case.
  LiveQuery<std::vector<ItemStock>> items(std::string search = {}) const;
  // One item by id, binned or not, with its stock and tax rate; none for an unknown id.
  LiveQuery<std::optional<ItemStock>> item(std::string itemId) const;
  // Items not deleted that are not the parent of variants, with their own
  // stock and tax rate, by name without regard to case. A stock movement
  // sums again the movements of the items it touched and makes their rows
  // anew; the list shares every other row with the last one. Only a change
  // of the items or tax rates reads the rows.
  LiveQuery<std::shared_ptr<const ItemStockList>> sellableItems() const;
  // The live variants of a product, by name without regard to case.
  LiveQuery<std::vector<ItemStock>> variantsOf(std::string parentId) const;
  // The items list: only the columns a row shows, for the same items and in
  // the same order as `items`. It follows the items and tax rates only; the
  // stock comes from `stockTotals`, so that a movement does not read the rows.
  LiveQuery<std::vector<ItemListRow>> itemList(std::string search = {}) const;
  // Every item's stock and its live variants' per parent, in two grouped
  // passes over the movements.
  LiveQuery<StockTotals> stockTotals() const;
  // Once, not live: the first rows of `itemList`, and the stock of a few
  // items (with their live variants'), for a list to draw before the whole
  // result is read.
  std::vector<ItemListRow> itemListHead(std::string_view search, std::int64_t limit) const;
  StockTotals stockOf(const std::vector<std::string>& itemIds) const;
  // Stock of an item in one spot: no godown is the main place; with a firm,
  // movements without a firm count as `firstFirmId`'s.
  std::int64_t stockHere(const std::string& itemId, const std::optional<std::string>& firmId,
                         const std::optional<std::string>& godownId, const std::string& firstFirmId) const;
  // Items without movements in the place are absent.
  LiveQuery<std::map<std::string, std::int64_t>> stockInPlace(std::string_view place) const;
  // Keyed by godown (none: the main place) or by firm (none: no firm); a
  // group that nets to 0 keeps its entry.
  LiveQuery<std::map<std::optional<std::string>, std::int64_t>> stockByGodown(std::string itemId) const;
  LiveQuery<std::map<std::optional<std::string>, std::int64_t>> stockByFirm(std::string itemId) const;
  LiveQuery<std::vector<std::string>> brands() const;
  LiveQuery<std::vector<std::string>> categories(CategoryOf of) const;
  // Newest deleted first.
  LiveQuery<std::vector<local::Item>> deletedItems() const;

  // ---- Batches and serial numbers

  // Every batch of the item whatever its stock: with `oldestFirst` those
  // received earliest first and never-received last, then by expiry (none
  // last) and number.
  LiveQuery<std::vector<domain::batches::BatchStock>> batches(std::string itemId, bool oldestFirst) const;
  // Batches with stock of live items expiring on or before the date.
  LiveQuery<std::vector<ExpiringBatch>> expiringBatches(std::string date) const;
  LiveQuery<std::vector<std::string>> serialsInStock(std::string itemId) const;
  // None when no item or more than one holds the serial number in stock.
  std::optional<std::string> itemOfSerialInStock(const std::string& serial) const;
  // Movements of serial numbers holding the search (spaces dropped, any
  // case), at most 200; a search under two characters without an item gives
  // one empty list.
  LiveQuery<std::vector<SerialMove>> serialHistory(std::string_view search, std::optional<std::string> itemId) const;
  LiveQuery<std::vector<SerialProblem>> serialProblems() const;

  // ---- Product history

  // Every line of the item on any document (every type and status) and its
  // movements that no document explains; newest day first, within a day
  // the movements before the lines, latest finalised first.
  LiveQuery<std::vector<ProductMove>> productHistory(std::string itemId) const;

  // ---- Unit costs

  // The cost of one stock unit per item, every run from a fresh report
  // reader: the FIFO next unit cost, else the average purchase cost, else
  // the typed purchase price; items with none are absent.
  LiveQuery<std::map<std::string, std::int64_t>> averageCosts() const;
  // The same cost for one item, reading only that item's rows; none when it has none.
  LiveQuery<std::optional<std::int64_t>> itemCost(std::string itemId) const;
  // The item's FIFO lots with stock left as of the day, from its rows alone.
  LiveQuery<std::vector<LotRow>> itemLots(std::string itemId, std::string day) const;

private:
  local::AppDatabase* database_;
};

}  // namespace tamvio::data::repositories
