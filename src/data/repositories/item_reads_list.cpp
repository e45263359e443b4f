// The items list's own light read: the columns a row shows, and the stock
// totals kept apart from the rows.
#include <set>

#include "core/text.h"
#include "data/local/tables/all_tables.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/query_support.h"
#include "data/repositories/touched_items.h"

namespace tamvio::data::repositories {

namespace {

std::optional<std::string> listTextOrNone(const sql::Statement& row, int column) {
  if (row.isNull(column)) return std::nullopt;
  return row.text(column);
}

std::optional<std::int64_t> listIntegerOrNone(const sql::Statement& row, int column) {
  if (row.isNull(column)) return std::nullopt;
  return row.integer(column);
}

// Read by position: the list maps up to 10^5 rows per keystroke.
ItemListRow itemListRowOf(const sql::Statement& row) {
  ItemListRow listed;
  ItemListFields& item = listed.item;
  item.id = row.text(0);
  item.name = row.text(1);
  item.unit = row.text(2);
  item.baseUnit = listTextOrNone(row, 3);
  item.baseSizeMilli = listIntegerOrNone(row, 4);
  item.midUnit = listTextOrNone(row, 5);
  item.midSizeMilli = listIntegerOrNone(row, 6);
  item.salePricePaise = row.integer(7);
  item.trackStock = row.integer(8) != 0;
  item.lowStockMilli = listIntegerOrNone(row, 9);
  item.category = listTextOrNone(row, 10);
  item.brand = listTextOrNone(row, 11);
  item.barcode = listTextOrNone(row, 12);
  item.option1 = listTextOrNone(row, 13);
  item.parentItemId = listTextOrNone(row, 14);
  listed.rateBp = row.integer(15);
  listed.parentLive = row.integer(16) != 0;
  return listed;
}

}  // namespace

namespace {

// The same items and order as `items`; the search text is bound, never part
// of the SQL. `from` is the table the items are read from.
std::string itemListSelect(std::string_view from) {
  return "SELECT i.id, i.name, i.unit, i.base_unit, i.base_size_milli, i.mid_unit, i.mid_size_milli, "
         "i.sale_price_paise, i.track_stock, i.low_stock_milli, i.category, i.brand, i.barcode, i.option_1, "
         "i.parent_item_id, coalesce(t.rate_bp, 0), p.id IS NOT NULL FROM " +
         std::string(from) +
         " LEFT JOIN tax_rates t ON t.id = i.tax_rate_id "
         "LEFT JOIN items p ON p.id = i.parent_item_id AND p.deleted_at IS NULL AND p.id <> i.id ";
}

constexpr std::string_view itemListWhere = "i.deleted_at IS NULL AND (i.name LIKE ?1 ESCAPE '\\' OR i.barcode = ?2)";

const std::string& itemListSql() {
  static const std::string sql =
      itemListSelect("items i") + "WHERE " + std::string(itemListWhere) + " ORDER BY i.name COLLATE NOCASE";
  return sql;
}

// A variant's stock counts for its parent: summed here from the per-item
// sums, so that the movements are walked once.
void addVariantsToParents(sql::Connection& connection, StockTotals& totals, const std::string& sql,
                          const std::vector<sql::SqlValue>& arguments) {
  eachRow(connection, sql, arguments, [&](const sql::Statement& row) {
    if (const std::int64_t* own = totals.ownSum(row.text(0))) totals.variants[row.text(1)] += *own;
  });
}

}  // namespace

LiveQuery<std::vector<ItemListRow>> ItemReads::itemList(std::string search) const {
  std::vector<sql::SqlValue> arguments{containsPattern(search), core::trim(search)};
  return liveView(*database_, tablesOf<local::Item, local::TaxRate>(),
                  [arguments = std::move(arguments)](sql::Connection& connection) {
                    return mapRows(connection, itemListSql(), arguments, itemListRowOf);
                  });
}

std::vector<ItemListRow> ItemReads::itemListHead(std::string_view search, std::int64_t limit) const {
  // The first ids are picked before anything is joined to them.
  static const std::string sql =
      itemListSelect("(SELECT i.* FROM items i WHERE " + std::string(itemListWhere) +
                     " ORDER BY i.name COLLATE NOCASE LIMIT ?3) i") +
      "ORDER BY i.name COLLATE NOCASE";
  return mapRows(database_->connection(), sql, {containsPattern(search), core::trim(search), limit}, itemListRowOf);
}

namespace {

// One walk over the movements' (item, quantity) index: each item's own sum.
std::unordered_map<std::string, std::int64_t> ownStock(sql::Connection& connection, std::size_t expected = 1024) {
  static const std::string sql = "SELECT item_id, sum(qty_delta_milli) FROM stock_movements GROUP BY item_id";
  std::unordered_map<std::string, std::int64_t> own;
  own.reserve(expected);
  eachRow(connection, sql, {}, [&](const sql::Statement& row) { own.emplace(row.text(0), row.integer(1)); });
  return own;
}

// What keptStock keeps between the reads of one live view.
struct KeptStock {
  explicit KeptStock(local::AppDatabase& database) : touched(database) {}
  TouchedItems touched;
  std::optional<std::unordered_map<std::string, std::int64_t>> own;
  std::unordered_map<std::string, std::int64_t> passing;  // read inside a transaction, not kept
  std::vector<std::string> changedStock;                  // the items keptStock summed again
  bool allStock = false;                                  // or every item's
};

// The own stock of every item, moved forward since the last read: an item
// whose movements were only added moves by the new movements alone (read by
// their ids, not the item's every movement); one whose movement or row
// changed is summed again. Bill lines and their documents move no stock of
// their own. Inside a transaction nothing is kept: its writes may still be rolled back.
template <typename Kept>
const std::unordered_map<std::string, std::int64_t>& keptStock(sql::Connection& connection, Kept& kept) {
  if (connection.inTransaction()) {
    kept.passing = ownStock(connection, kept.expectedItems());
    return kept.passing;
  }
  const std::vector<TouchedItems::Touch> touches = kept.touched.touches();
  std::set<std::string> touched, again, moved;
  std::vector<std::string> added;  // new movements of items not summed again
  for (const TouchedItems::Touch& touch : touches) {
    touched.insert(touch.item);
    if (touch.what == TouchedItems::Touch::reworked) again.insert(touch.item);
    if (touch.what == TouchedItems::Touch::reworked || touch.what == TouchedItems::Touch::moved) moved.insert(touch.item);
  }
  for (const TouchedItems::Touch& touch : touches) {
    if (touch.what == TouchedItems::Touch::moved && !again.contains(touch.item)) added.push_back(touch.row);
  }
  kept.changedStock.clear();
  kept.allStock = false;
  if (!kept.own || again.contains("*")) {
    kept.own = ownStock(connection, kept.expectedItems());
    kept.allStock = true;
  } else {
    if (!again.empty()) {
      static const std::string sql =
          "SELECT item_id, sum(qty_delta_milli) FROM stock_movements WHERE item_id IN (SELECT value FROM "
          "json_each(?1)) GROUP BY item_id";
      for (const std::string& item : again) kept.own->erase(item);
      eachRow(connection, sql, {nlohmann::json(again).dump()},
              [&](const sql::Statement& row) { kept.own->insert_or_assign(row.text(0), row.integer(1)); });
    }
    if (!added.empty()) {
      static const std::string sql =
          "SELECT item_id, sum(qty_delta_milli) FROM stock_movements WHERE id IN (SELECT value FROM json_each(?1)) "
          "GROUP BY item_id";
      eachRow(connection, sql, {nlohmann::json(added).dump()},
              [&](const sql::Statement& row) { (*kept.own)[row.text(0)] += row.integer(1); });
    }
    kept.changedStock.assign(moved.begin(), moved.end());
  }
  kept.touched.forget({touched.begin(), touched.end()});
  return *kept.own;
}

}  // namespace

LiveQuery<StockTotals> ItemReads::stockTotals() const {
  static const std::string variantSql =
      "SELECT id, parent_item_id FROM items WHERE parent_item_id IS NOT NULL AND deleted_at IS NULL "
      "AND id <> parent_item_id";
  static const std::string parentsSql =
      "SELECT DISTINCT parent_item_id FROM items WHERE id IN (SELECT value FROM json_each(?1)) "
      "AND parent_item_id IS NOT NULL AND parent_item_id <> id";
  // Each item's own sum kept between reads and moved forward only for the
  // items a commit touched, as the sellable list's: a stock adjustment reads
  // one item's movements, not every item's, and says which items it moved.
  struct Kept : KeptStock {
    using KeptStock::KeptStock;
    std::size_t expectedItems() const { return own ? own->size() : 1024; }
    // A copy of `own` taken at the last full read, shared by the totals
    // handed out, and the items moved since, with their sums then.
    std::shared_ptr<const std::unordered_map<std::string, std::int64_t>> base;
    std::unordered_map<std::string, std::int64_t> since;
  };
  auto kept = std::make_shared<Kept>(*database_);
  return liveView(*database_, tablesOf<local::Item, local::StockMovement>(), [kept](sql::Connection& connection) {
    const bool following = kept->own.has_value() && !connection.inTransaction();
    StockTotals totals;
    const auto& own = keptStock(connection, *kept);
    if (!following || kept->allStock) {
      // Inside a transaction the sums are passing: handed out whole, the shared copy left as it was.
      if (connection.inTransaction()) {
        totals.own = own;
      } else {
        kept->base = std::make_shared<const std::unordered_map<std::string, std::int64_t>>(own);
        kept->since.clear();
        totals.base = kept->base;
      }
    } else {
      for (const std::string& item : kept->changedStock) {
        const auto sum = own.find(item);
        kept->since.insert_or_assign(item, sum == own.end() ? 0 : sum->second);  // 0: none left, not the old sum
      }
      // Taken again once the moved items are many, so that a read never copies more than a share of them.
      if (kept->since.size() > 256 + own.size() / 8) {
        kept->base = std::make_shared<const std::unordered_map<std::string, std::int64_t>>(own);
        kept->since.clear();
      }
      totals.own = kept->since;
      totals.base = kept->base;
    }
    addVariantsToParents(connection, totals, variantSql, {});
    if (following && !kept->allStock) {
      std::set<std::string> moved(kept->changedStock.begin(), kept->changedStock.end());
      if (!moved.empty()) {
        eachRow(connection, parentsSql, {nlohmann::json(kept->changedStock).dump()},
                [&](const sql::Statement& row) { moved.insert(row.text(0)); });
      }
      totals.moved = std::vector<std::string>(moved.begin(), moved.end());
    }
    return totals;
  });
}

LiveQuery<std::shared_ptr<const ItemStockList>> ItemReads::sellableItems() const {
  static const std::string rowsSql =
      "SELECT i.*, coalesce((SELECT t.rate_bp FROM tax_rates t WHERE t.id = i.tax_rate_id), 0) AS rate FROM items i "
      "WHERE i.deleted_at IS NULL AND i.option_1 IS NULL ORDER BY i.name COLLATE NOCASE";
  // The rows of the last read, read again only after the items or tax rates
  // changed; each item's own stock, summed again only for the items a commit
  // touched, whose rows alone are made anew: the other rows are shared with
  // the last list.
  struct Rows : KeptStock {
    using KeptStock::KeptStock;
    std::shared_ptr<const ItemStockList> list;
    std::unordered_map<std::string, std::size_t> at;  // by item id: its place in the list
    bool stale = true;
    Subscription changes;
    std::size_t expectedItems() const { return list ? list->size() : 1024; }
  };
  auto rows = std::make_shared<Rows>(*database_);
  const std::shared_ptr<local::ChangeHub>& hub = database_->changes();
  // Added before any subscriber of the view: the hub tells it first.
  rows->changes = Subscription(hub, hub->add([held = std::weak_ptr<Rows>(rows)](const std::set<std::string>& changed) {
    const auto shared = held.lock();
    if (shared && (changed.contains(std::string(local::Item::tableName)) ||
                   changed.contains(std::string(local::TaxRate::tableName)))) {
      shared->stale = true;
    }
  }));
  return liveView(*database_, tablesOf<local::Item, local::StockMovement, local::TaxRate>(),
                  [rows](sql::Connection& connection) -> std::shared_ptr<const ItemStockList> {
                    const bool inTransaction = connection.inTransaction();
                    const bool hadOwn = rows->own.has_value();
                    const std::unordered_map<std::string, std::int64_t>& own = keptStock(connection, *rows);
                    const auto stockOf = [&](const std::string& id) {
                      const auto found = own.find(id);
                      return found == own.end() ? std::int64_t{0} : found->second;
                    };
                    if (rows->stale || !rows->list || inTransaction || !hadOwn) {
                      std::vector<ItemStockList::Row> read;
                      std::unordered_map<std::string, std::size_t> at;
                      eachRow(connection, rowsSql, {}, [&](const sql::Statement& row) {
                        auto item = std::make_shared<ItemStock>(
                            ItemStock{sql::mapRow<local::Item>(row), 0, integerOf(row, "rate")});
                        item->stockMilli = stockOf(item->item.id);
                        at.emplace(item->item.id, read.size());
                        read.push_back(std::move(item));
                      });
                      auto list = std::make_shared<const ItemStockList>(std::move(read));
                      // A read inside a transaction is handed on, not kept.
                      if (inTransaction) return list;
                      rows->list = std::move(list);
                      rows->at = std::move(at);
                      rows->stale = false;
                      return rows->list;
                    }
                    if (rows->changedStock.empty() && !rows->allStock) return rows->list;
                    std::vector<ItemStockList::Row> shared = rows->list->rows();
                    const auto follow = [&](ItemStockList::Row& row) {
                      const std::int64_t stock = stockOf(row->item.id);
                      if (row->stockMilli == stock) return;
                      auto moved = std::make_shared<ItemStock>(*row);
                      moved->stockMilli = stock;
                      row = std::move(moved);
                    };
                    if (rows->allStock) {
                      for (ItemStockList::Row& row : shared) follow(row);
                    } else {
                      for (const std::string& id : rows->changedStock) {
                        if (const auto found = rows->at.find(id); found != rows->at.end()) follow(shared[found->second]);
                      }
                    }
                    rows->list = std::make_shared<const ItemStockList>(std::move(shared));
                    return rows->list;
                  });
}

StockTotals ItemReads::stockOf(const std::vector<std::string>& itemIds) const {
  static const std::string ownSql =
      "SELECT item_id, sum(qty_delta_milli) FROM stock_movements WHERE item_id IN (SELECT value FROM json_each(?1)) "
      "OR item_id IN (SELECT v.id FROM items v WHERE v.parent_item_id IN (SELECT value FROM json_each(?1))) "
      "GROUP BY item_id";
  static const std::string variantSql =
      "SELECT id, parent_item_id FROM items WHERE parent_item_id IN (SELECT value FROM json_each(?1)) "
      "AND deleted_at IS NULL AND id <> parent_item_id";
  const std::vector<sql::SqlValue> arguments{nlohmann::json(itemIds).dump()};
  StockTotals totals;
  sql::Connection& connection = database_->connection();
  eachRow(connection, ownSql, arguments, [&](const sql::Statement& row) { totals.own.emplace(row.text(0), row.integer(1)); });
  addVariantsToParents(connection, totals, variantSql, arguments);
  return totals;
}

}  // namespace tamvio::data::repositories
