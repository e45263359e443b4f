// The item list with stock and tax rate, stock by place, godown and firm,
// godowns, transfers, brands, categories and deleted items.
#include <nlohmann/json.hpp>

#include "core/text.h"
#include "data/local/tables/all_tables.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/place_reads.h"
#include "data/repositories/place_sql.h"
#include "data/repositories/query_support.h"

namespace tamvio::data::repositories {

namespace {

using StockMap = std::map<std::string, std::int64_t>;
using GroupedStock = std::map<std::optional<std::string>, std::int64_t>;

// Runs a grouped statement and keys each sum by its group: column 0 is the key, column 1 the sum
// in thousandths. With an optional key a null group is kept under none; a plain string key expects
// a column that is not null.
template <typename Key>
std::map<Key, std::int64_t> sumsByKey(sql::Connection& connection, const std::string& sql,
                                      const std::vector<sql::SqlValue>& arguments) {
  std::map<Key, std::int64_t> sums;
  eachRow(connection, sql, arguments, [&](const sql::Statement& row) {
    // An optional starts as none, so skipping the null case below leaves the right key for the
    // null group.
    Key key;
    if constexpr (std::is_same_v<Key, std::string>) {
      key = row.text(0);
    } else if (!row.isNull(0)) {
      key = row.text(0);
    }
    // This assigns and does not add, so the statement must group by column 0: with two rows for
    // one key the later sum would replace the earlier one.
    sums[key] = row.integer(1);
  });
  return sums;
}

// First column of each row, in the order the statement gives; it takes no arguments, so only fixed
// statements belong here.
std::vector<std::string> texts(sql::Connection& connection, const std::string& sql) {
  return mapRows(connection, sql, {}, [](const sql::Statement& row) { return row.text(0); });
}

// The item's own stock plus, for an item with variant options, that of its
// live variants: two sums rather than one with an OR, so that each uses the
// movements' item index.
constexpr std::string_view itemStockSelect =
    "SELECT i.*, coalesce((SELECT sum(m.qty_delta_milli) FROM stock_movements m WHERE m.item_id = i.id), 0) + "
    "CASE WHEN i.option_1 IS NULL THEN 0 ELSE coalesce((SELECT sum(m.qty_delta_milli) FROM items v "
    "JOIN stock_movements m ON m.item_id = v.id WHERE v.parent_item_id = i.id AND v.deleted_at IS NULL "
    "AND v.id <> i.id), 0) END AS stock, "
    "coalesce((SELECT t.rate_bp FROM tax_rates t WHERE t.id = i.tax_rate_id), 0) AS rate FROM items i ";

// Maps a row of itemStockSelect: the item's own columns from i.*, then the two computed ones by
// their aliases, so renaming "stock" or "rate" there means renaming it here. An item with a first
// option, movements of 5000 and -2000 and one live variant at 1500 comes out with a stock of 4500;
// without the first option it would be 3000.
ItemStock itemStockOf(const sql::Statement& row) {
  return ItemStock{sql::mapRow<local::Item>(row), integerOf(row, "stock"), integerOf(row, "rate")};
}

}  // namespace

LiveQuery<std::vector<ItemStock>> ItemReads::items(std::string search) const {
  // Static, so the view's function can use it without a capture long after this call has returned.
  static const std::string sql = std::string(itemStockSelect) + "WHERE i.deleted_at IS NULL AND (i.name LIKE ?1" +
                                 std::string(likeEscape) + " OR i.barcode = ?2) ORDER BY i.name COLLATE NOCASE";
  // The order matters: the first value binds to ?1, the name pattern, and the second to ?2, the
  // exact barcode.
  std::vector<sql::SqlValue> arguments{containsPattern(search), core::trim(search)};
  // These are the tables the statement reads. One joined into itemStockSelect later must be named
  // here and in the two reads below as well, or its changes would not lead to a new read.
  return liveView(*database_, tablesOf<local::Item, local::StockMovement, local::TaxRate>(),
                  [arguments = std::move(arguments)](sql::Connection& connection) {
                    return mapRows(connection, sql, arguments, itemStockOf);
                  });
}

LiveQuery<std::optional<ItemStock>> ItemReads::item(std::string itemId) const {
  // By its key, binned or not: a screen showing one item must not read them all.
  static const std::string sql = std::string(itemStockSelect) + "WHERE i.id = ?";
  return liveView(*database_, tablesOf<local::Item, local::StockMovement, local::TaxRate>(),
                  [itemId = std::move(itemId)](sql::Connection& connection) {
                    // Stays none when no row has the id, which is how an unknown item is told from
                    // one with no stock.
                    std::optional<ItemStock> found;
                    eachRow(connection, sql, {itemId}, [&](const sql::Statement& row) { found = itemStockOf(row); });
                    return found;
                  });
}

// Items have no index on their parent: this reads the item table once, and
// only the page of a product with variants asks.
LiveQuery<std::vector<ItemStock>> ItemReads::variantsOf(std::string parentId) const {
  // The second condition leaves out an item that names itself as its parent, as the variant sum in
  // itemStockSelect does; otherwise a product would be listed among its own variants.
  static const std::string sql = std::string(itemStockSelect) +
                                 "WHERE i.parent_item_id = ? AND i.deleted_at IS NULL AND i.id <> ? "
                                 "ORDER BY i.name COLLATE NOCASE";
  return liveView(*database_, tablesOf<local::Item, local::StockMovement, local::TaxRate>(),
                  [parentId = std::move(parentId)](sql::Connection& connection) {
                    // Bound twice, once for each plain placeholder.
                    return mapRows(connection, sql, {parentId, parentId}, itemStockOf);
                  });
}

// Reads at once on the shared connection and gives a plain number, so a caller that needs the
// stock after a later movement has to ask again.
std::int64_t ItemReads::stockHere(const std::string& itemId, const std::optional<std::string>& firmId,
                                  const std::optional<std::string>& godownId, const std::string& firstFirmId) const {
  // In SQL a null never equals anything, so the missing godown is turned into the same value on
  // both sides; that is how movements without a godown are found for the main place.
  std::string sql =
      "SELECT coalesce(sum(qty_delta_milli), 0) AS q FROM stock_movements WHERE item_id = ? "
      "AND coalesce(godown_id, '') = ?";
  std::vector<sql::SqlValue> arguments{itemId, godownId.value_or(std::string())};
  if (firmId) {
    // A movement without a firm is counted as the first firm's. With first firm A, such a movement
    // is in the sum for A and not in the sum for B. The first firm is bound before the firm asked
    // for, in the order of the placeholders.
    sql += " AND coalesce(firm_id, ?) = ?";
    arguments.emplace_back(firstFirmId);
    arguments.emplace_back(*firmId);
  }
  // An aggregate without GROUP BY gives one row even when nothing matches, and the coalesce makes
  // that row 0 rather than null.
  std::int64_t stock = 0;
  eachRow(database_->connection(), sql, arguments, [&](const sql::Statement& row) { stock = row.integer(0); });
  return stock;
}

LiveQuery<std::map<std::string, std::int64_t>> ItemReads::stockInPlace(std::string_view place) const {
  // The place key is turned into SQL now, not inside the view: the string_view may be gone by the
  // time the view reads again, so the view holds only its own strings.
  const PlaceCondition where = placeSql(place);
  std::string sql = "SELECT item_id, sum(qty_delta_milli) AS q FROM stock_movements WHERE " + where.condition +
                    " GROUP BY item_id";
  std::vector<sql::SqlValue> arguments;
  // The condition has a placeholder just when it comes with an id, so the argument is added under
  // the same test.
  if (where.id) arguments.emplace_back(*where.id);
  return liveView(*database_, tablesOf<local::StockMovement>(),
                  [sql = std::move(sql), arguments = std::move(arguments)](sql::Connection& connection) {
                    // Nothing filters on the sum, so an item whose movements in the place cancel
                    // out is present with 0, unlike one that never moved there.
                    return sumsByKey<std::string>(connection, sql, arguments);
                  });
}

LiveQuery<std::map<std::optional<std::string>, std::int64_t>> ItemReads::stockByGodown(std::string itemId) const {
  return liveView(*database_, tablesOf<local::StockMovement>(), [id = std::move(itemId)](sql::Connection& connection) {
    // SQL groups all nulls together, which gives the main place a single entry. Movements of 5000
    // and -5000 in godown g and 2000 without a godown give 0 for g and 2000 for none.
    return sumsByKey<std::optional<std::string>>(
        connection, "SELECT godown_id, sum(qty_delta_milli) AS q FROM stock_movements WHERE item_id = ? GROUP BY godown_id",
        {id});
  });
}

LiveQuery<std::map<std::optional<std::string>, std::int64_t>> ItemReads::stockByFirm(std::string itemId) const {
  return liveView(*database_, tablesOf<local::StockMovement>(), [id = std::move(itemId)](sql::Connection& connection) {
    // Movements without a firm stay apart under none here; they are not added to the first firm as
    // stockHere does, so the two can differ for that firm.
    return sumsByKey<std::optional<std::string>>(
        connection, "SELECT firm_id, sum(qty_delta_milli) AS q FROM stock_movements WHERE item_id = ? GROUP BY firm_id",
        {id});
  });
}

LiveQuery<std::vector<local::Godown>> PlaceReads::godowns(bool all, const std::optional<VisibleFirms>& firms) const {
  // Both parameters are captured by value, since the view reads again after the caller's firms may
  // be gone.
  return liveView(*database_, tablesOf<local::Godown>(), [all, firms](sql::Connection& connection) {
    // Aliased "i" for the firm scope; the columns need no alias.
    std::string clauses = all ? "i WHERE 1 = 1" : "i WHERE i.is_active = 1";
    std::vector<sql::SqlValue> arguments;
    // Must come before the ORDER BY is added, as the scope extends the WHERE clause; the "1 = 1"
    // above is there so that a WHERE exists in both forms. Without firms no scope applies.
    if (firms) appendFirmScope(clauses, arguments, *firms);
    clauses += " ORDER BY i.name COLLATE NOCASE";
    return sql::selectRows<local::Godown>(connection, clauses, arguments);
  });
}

LiveQuery<std::vector<TransferSummary>> PlaceReads::transfers(const std::optional<VisibleFirms>& firms) const {
  return liveView(*database_, tablesOf<local::StockTransfer, local::StockTransferLine>(), [firms](sql::Connection& connection) {
    // The lines are counted in a sub-select, so a transfer stays one row and one without lines
    // counts 0. The alias "i" is again the one the firm scope expects.
    std::string sql =
        "SELECT i.*, (SELECT count(*) FROM stock_transfer_lines l WHERE l.transfer_id = i.id) AS lines "
        "FROM stock_transfers i WHERE 1 = 1";
    std::vector<sql::SqlValue> arguments;
    if (firms) appendFirmScope(sql, arguments, *firms);
    // The limit applies after sorting, so it keeps the 200 latest transfers; the number orders
    // those of the same day.
    sql += " ORDER BY i.transfer_date DESC, i.number DESC LIMIT 200";
    return mapRows(connection, sql, arguments, [](const sql::Statement& row) {
      return TransferSummary{sql::mapRow<local::StockTransfer>(row), integerOf(row, "lines")};
    });
  });
}

// Read once, not live. The left joins keep a line whose item or batch row is not found: the name
// and unit are then empty and the batch number none, while the line itself still shows. Lines at
// the same position follow their rowid, which keeps the order steady.
std::vector<TransferLineRow> PlaceReads::transferLines(const std::string& transferId) const {
  return mapRows(database_->connection(),
                 "SELECT l.*, coalesce(it.name, '') AS item_name, coalesce(it.unit, '') AS item_unit, "
                 "b.number AS batch_number FROM stock_transfer_lines l "
                 "LEFT JOIN items it ON it.id = l.item_id LEFT JOIN batches b ON b.id = l.batch_id "
                 "WHERE l.transfer_id = ? ORDER BY l.position, l.rowid",
                 {transferId}, [](const sql::Statement& row) {
                   TransferLineRow line{sql::mapRow<local::StockTransferLine>(row), textOf(row, "item_name"),
                                        textOf(row, "item_unit"), optionalText(row, "batch_number")};
                   // A list that cannot be read shows no serials rather than failing the view.
                   if (line.line.serials) {
                     // With the last argument false the parser does not throw on bad text but
                     // gives a discarded value, which is not an array and so falls through the
                     // next test.
                     const auto parsed = nlohmann::json::parse(*line.line.serials, nullptr, false);
                     if (parsed.is_array()) {
                       for (const auto& serial : parsed) {
                         // Reading a non-string as a string would throw, so other elements are
                         // passed over: ["A1", 7, "A2"] gives A1 and A2.
                         if (serial.is_string()) line.serials.push_back(serial.get<std::string>());
                       }
                     }
                   }
                   return line;
                 });
}

LiveQuery<std::vector<std::string>> ItemReads::brands() const {
  return liveView(*database_, tablesOf<local::Item>(), [](sql::Connection& connection) {
    // A brand exists only as text on items, so it leaves this list once no live item carries it.
    return texts(connection,
                 "SELECT DISTINCT brand FROM items WHERE deleted_at IS NULL AND brand IS NOT NULL AND brand <> '' "
                 "ORDER BY brand COLLATE NOCASE");
  });
}

LiveQuery<std::vector<std::string>> ItemReads::categories(CategoryOf of) const {
  // Two fixed statements: the choice picks one, nothing outside reaches the SQL text.
  const bool parties = of == CategoryOf::parties;
  // The watched table follows the same choice as the statement below, so a change of items does
  // not read the party categories again.
  return liveView(*database_, parties ? tablesOf<local::Party>() : tablesOf<local::Item>(),
                  [parties](sql::Connection& connection) {
                    return texts(connection,
                                 parties ? "SELECT DISTINCT category FROM parties WHERE deleted_at IS NULL AND category "
                                           "IS NOT NULL AND category <> '' ORDER BY category COLLATE NOCASE"
                                         : "SELECT DISTINCT category FROM items WHERE deleted_at IS NULL AND category "
                                           "IS NOT NULL AND category <> '' ORDER BY category COLLATE NOCASE");
                  });
}

LiveQuery<std::vector<local::Item>> ItemReads::deletedItems() const {
  return liveView(*database_, tablesOf<local::Item>(), [](sql::Connection& connection) {
    // The clauses go straight to WHERE, without the alias godowns needs, because no firm scope is
    // added here.
    return sql::selectRows<local::Item>(connection, "WHERE deleted_at IS NOT NULL ORDER BY deleted_at DESC");
  });
}

}  // namespace tamvio::data::repositories
