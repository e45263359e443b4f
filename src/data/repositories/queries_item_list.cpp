// The items list's own light read: the columns a row shows, and the stock
// totals kept apart from the rows.
#include "core/text.h"
#include "data/local/tables/all_tables.h"
#include "data/repositories/queries.h"
#include "data/repositories/query_support.h"

namespace tamvio::data::repositories {

namespace {

// The null test comes first so that a missing text stays distinct from an empty one.
std::optional<std::string> listTextOrNone(const sql::Statement& row, int column) {
  if (row.isNull(column)) return std::nullopt;
  return row.text(column);
}

// Keeps null apart from 0: a low-stock level of 0 is a level, none means that no level is set.
std::optional<std::int64_t> listIntegerOrNone(const sql::Statement& row, int column) {
  if (row.isNull(column)) return std::nullopt;
  return row.integer(column);
}

// Read by position: the list maps up to 10^5 rows per keystroke.
ItemListRow itemListRowOf(const sql::Statement& row) {
  // The positions must match the column order of the select in `itemList`; a column added in the
  // middle shifts every index after it. Only the fields below are filled, and the rest of the item
  // keeps its defaults, so this is not a full item to be written back.
  ItemListRow listed;
  local::Item& item = listed.item;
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
  // The parent's id is kept even when the parent is deleted or is the item itself; in both cases
  // the join finds no row and this is false.
  listed.parentLive = row.integer(16) != 0;
  return listed;
}

}  // namespace

// Matches the text anywhere in the name, or the whole barcode. An empty search lists every item
// that is not deleted. Stock movements are not watched, so a change in stock alone does not
// rebuild the rows.
LiveQuery<std::vector<ItemListRow>> Queries::itemList(std::string search) const {
  // The same items and order as `items`; the search text is bound, never part of the SQL.
  static const std::string sql =
      "SELECT i.id, i.name, i.unit, i.base_unit, i.base_size_milli, i.mid_unit, i.mid_size_milli, "
      "i.sale_price_paise, i.track_stock, i.low_stock_milli, i.category, i.brand, i.barcode, i.option_1, "
      "i.parent_item_id, coalesce(t.rate_bp, 0), p.id IS NOT NULL FROM items i "
      "LEFT JOIN tax_rates t ON t.id = i.tax_rate_id "
      "LEFT JOIN items p ON p.id = i.parent_item_id AND p.deleted_at IS NULL AND p.id <> i.id "
      "WHERE i.deleted_at IS NULL AND (i.name LIKE ?1" +
      std::string(likeEscape) + " OR i.barcode = ?2) ORDER BY i.name COLLATE NOCASE";
  // Only the barcode argument is trimmed, so "890 " still finds the barcode "890".
  std::vector<sql::SqlValue> arguments{containsPattern(search), core::trim(search)};
  return liveView(*database_, tablesOf<local::Item, local::TaxRate>(),
                  [arguments = std::move(arguments)](sql::Connection& connection) {
                    return mapRows(connection, sql, arguments, itemListRowOf);
                  });
}

// An item without movements has no entry in `own`, so a reader has to take a missing key as no
// stock.
LiveQuery<StockTotals> Queries::stockTotals() const {
  // Each pass walks the movements' (item, quantity) index once.
  static const std::string ownSql = "SELECT item_id, sum(qty_delta_milli) FROM stock_movements GROUP BY item_id";
  // Sums the live variants under their parent's id, without the parent's own stock. With 1000 on
  // the parent and 2000 and 3000 on its variants, `own` holds 1000 and `variants` 5000 for that
  // id. An item that names itself as parent is left out, as its stock is already in `own`.
  static const std::string variantSql =
      "SELECT v.parent_item_id, sum(m.qty_delta_milli) FROM items v JOIN stock_movements m ON m.item_id = v.id "
      "WHERE v.parent_item_id IS NOT NULL AND v.deleted_at IS NULL AND v.id <> v.parent_item_id "
      "GROUP BY v.parent_item_id";
  return liveView(*database_, tablesOf<local::Item, local::StockMovement>(), [](sql::Connection& connection) {
    StockTotals totals;
    eachRow(connection, ownSql, {}, [&](const sql::Statement& row) { totals.own[row.text(0)] = row.integer(1); });
    eachRow(connection, variantSql, {},
            [&](const sql::Statement& row) { totals.variants[row.text(0)] = row.integer(1); });
    return totals;
  });
}

}  // namespace tamvio::data::repositories
