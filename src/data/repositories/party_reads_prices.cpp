// Earlier and special prices of parties, price lists and purchase prices.
// Row order is what the bill page relies on: own prices, then the price
// list's, then the last billed prices.
#include <set>

#include "data/local/tables/all_tables.h"
#include "data/repositories/product_line.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/query_support.h"

namespace tamvio::data::repositories {

namespace {

// Finds the prices a party was billed and the special prices set for it. Billed prices come from
// the lines of final invoices, and the latest is chosen by invoice date, then time of finalizing,
// then the lowest line position. Special prices are read into a PriceMap by item id, from the
// party's own prices or from a price list. partyListPrices joins both sources: it loads the items
// of both maps and lets appendRows spread each price over the item's units. Reads that return
// plain values run at once on the database's connection; the others are live queries.
std::string_view documentType(bool supplierSide) { return supplierSide ? "purchase" : "sale"; }

// Reads the columns by position, so both SQL texts below must keep the order item id, price, tax
// flag and take the owner's id as their only argument. An owner without prices gives an empty map.
PriceMap priceMap(sql::Connection& connection, const std::string& sql, const std::string& ownerId) {
  PriceMap prices;
  eachRow(connection, sql, {ownerId}, [&](const sql::Statement& row) {
    prices[row.text(0)] = PriceEntry{row.integer(1), row.integer(2) != 0};
  });
  return prices;
}

// A null price stands for one taken away, so the filter keeps such an item out of the map instead
// of showing it at 0.
const std::string listPricesSql =
    "SELECT item_id, price_paise, includes_tax FROM price_list_prices WHERE price_list_id = ? AND price_paise IS NOT NULL";
const std::string ownPricesSql =
    "SELECT item_id, price_paise, includes_tax FROM party_prices WHERE party_id = ? AND price_paise IS NOT NULL";

// Adds one row per unit of each item, so an item with three units gives three rows from one stored
// price. A price whose item was not loaded is skipped.
void appendRows(std::vector<LastPrice>& rows, const PriceMap& prices, const std::map<std::string, local::Item>& items,
                const std::string& source, bool own) {
  for (const auto& [itemId, entry] : prices) {
    const auto found = items.find(itemId);
    if (found == items.end()) continue;
    const local::Item& item = found->second;
    // A special price is stored per price base; other units scale, halves up.
    for (const auto& [unit, size] : ProductLine::units(item)) {
      // The date stays empty because no bill stands behind a special price; the source names the
      // party or the list instead.
      rows.push_back(LastPrice{item.id, item.name, unit, size, ProductLine::perUnit(item, entry.pricePaise, size),
                               entry.includesTax, std::string(), source, own});
    }
  }
}

}  // namespace

// The limit counts lines, not bills: a bill with the item on three lines takes three of the five
// places.
std::vector<RecentPrice> PartyReads::recentPrices(const std::string& partyId, const std::string& itemId,
                                                  bool supplierSide) const {
  static const std::string sql =
      "SELECT " TAMVIO_BILL_NUMBER_SQL " AS number, i.invoice_date, l.unit, l.unit_size_milli, l.unit_price_paise, "
      "l.price_includes_tax FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id "
      "JOIN invoice_series s ON s.id = i.series_id "
      "WHERE i.party_id = ? AND l.item_id = ? AND i.type = ? AND i.status = 'final' "
      "ORDER BY i.invoice_date DESC, i.finalized_at DESC, l.position LIMIT 5";
  return mapRows(database_->connection(), sql, {partyId, itemId, std::string(documentType(supplierSide))},
                 [](const sql::Statement& row) {
                   return RecentPrice{row.text(0), row.text(1), row.text(2), row.integer(3), row.integer(4),
                                      row.integer(5) != 0};
                 });
}

// The window numbers the lines within each item and unit size, newest first, and the outer query
// keeps number 1. An item billed twice at size 1000 and once at 12000 gives two rows. The unit's
// name is not part of the grouping, so two names of one size share a row, which shows the name on
// the latest line.
LiveQuery<std::vector<LastPrice>> PartyReads::partyLastPrices(std::string partyId, bool supplierSide) const {
  static const std::string sql =
      "SELECT * FROM (SELECT l.item_id AS item_id, it.name AS item_name, l.unit AS unit, l.unit_size_milli AS size, "
      "l.unit_price_paise AS price, l.price_includes_tax AS includes_tax, i.invoice_date AS invoice_date, "
      "ROW_NUMBER() OVER (PARTITION BY l.item_id, l.unit_size_milli "
      "ORDER BY i.invoice_date DESC, i.finalized_at DESC, l.position) AS rn "
      "FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id JOIN items it ON it.id = l.item_id "
      "WHERE i.party_id = ? AND i.type = ? AND i.status = 'final') "
      "WHERE rn = 1 ORDER BY invoice_date DESC, item_name COLLATE NOCASE";
  std::vector<sql::SqlValue> arguments{std::move(partyId), std::string(documentType(supplierSide))};
  return liveView(*database_, tablesOf<local::InvoiceLine, local::Invoice, local::Item>(),
                  [arguments = std::move(arguments)](sql::Connection& connection) {
                    return mapRows(connection, sql, arguments, [](const sql::Statement& row) {
                      // No source and a false own flag mark this as a billed price, which carries
                      // its bill's date.
                      return LastPrice{textOf(row, "item_id"), textOf(row, "item_name"), textOf(row, "unit"),
                                       integerOf(row, "size"), integerOf(row, "price"),
                                       integerOf(row, "includes_tax") != 0, textOf(row, "invoice_date"), std::nullopt,
                                       false};
                    });
                  });
}

LiveQuery<std::vector<local::PriceList>> PartyReads::priceLists() const {
  return liveView(*database_, tablesOf<local::PriceList>(), [](sql::Connection& connection) {
    return sql::selectRows<local::PriceList>(connection, "WHERE deleted_at IS NULL ORDER BY name COLLATE NOCASE");
  });
}

// Goes by the id alone and does not check whether the list itself is deleted; partyListPrices does
// that for its own read.
LiveQuery<PriceMap> PartyReads::listPrices(std::string priceListId) const {
  return liveView(*database_, tablesOf<local::PriceListPrice>(), [id = std::move(priceListId)](sql::Connection& connection) {
    return priceMap(connection, listPricesSql, id);
  });
}

LiveQuery<PriceMap> PartyReads::partyOwnPrices(std::string partyId) const {
  return liveView(*database_, tablesOf<local::PartyPrice>(), [id = std::move(partyId)](sql::Connection& connection) {
    return priceMap(connection, ownPricesSql, id);
  });
}

// Does not look at the party's own deletion mark; only an unknown party ends the read early. An
// item priced in both places appears twice, once among the own rows and again among the list's.
std::vector<LastPrice> PartyReads::partyListPrices(const std::string& partyId) const {
  sql::Connection& connection = database_->connection();
  const std::optional<local::Party> party = sql::findById<local::Party>(connection, partyId);
  if (!party) return {};
  const PriceMap own = priceMap(connection, ownPricesSql, partyId);
  std::optional<local::PriceList> list;
  // Deleting a price list leaves its id on the parties, so the list must be checked here; a
  // missing or deleted one counts as no list.
  if (party->priceListId) {
    list = sql::findById<local::PriceList>(connection, *party->priceListId);
    if (list && list->deletedAt) list.reset();
  }
  const PriceMap listed = list ? priceMap(connection, listPricesSql, list->id) : PriceMap{};
  // Besides saving the read of items, this keeps the clause below from being built with an empty
  // list of ids.
  if (own.empty() && listed.empty()) return {};

  // The items of both maps in one read.
  std::set<std::string> ids;
  // The set holds an item of both maps once. Own prices for A and B and list prices for B and C
  // give three ids and the clause "WHERE id IN (?, ?, ?)".
  for (const auto& entry : own) ids.insert(entry.first);
  for (const auto& entry : listed) ids.insert(entry.first);
  std::string clause = "WHERE id IN (";
  std::vector<sql::SqlValue> arguments;
  for (const std::string& id : ids) {
    // The arguments are empty only on the first pass, which decides the comma, so this test must
    // come before the id is added.
    clause += arguments.empty() ? "?" : ", ?";
    arguments.emplace_back(id);
  }
  clause += ")";
  std::map<std::string, local::Item> items;
  for (local::Item& item : sql::selectRows<local::Item>(connection, clause, arguments)) {
    // The key is copied first because the item is moved into the map in the same call; its id
    // could not be relied on after that.
    std::string id = item.id;
    items.emplace(std::move(id), std::move(item));
  }

  std::vector<LastPrice> rows;
  // The own rows must be added before the list's, as the bill page relies on that order.
  appendRows(rows, own, items, party->name, true);
  if (list) appendRows(rows, listed, items, list->name, false);
  return rows;
}

// The price columns get names of their own beside p.*, so that they are read apart from the
// party's columns. A price taken away is null and leaves its party out.
LiveQuery<std::vector<PartyItemPrice>> PartyReads::ownPricesOfItem(std::string itemId) const {
  static const std::string sql =
      "SELECT p.*, pp.price_paise AS own_price, pp.includes_tax AS own_includes_tax "
      "FROM party_prices pp JOIN parties p ON p.id = pp.party_id "
      "WHERE pp.item_id = ? AND pp.price_paise IS NOT NULL AND p.deleted_at IS NULL ORDER BY p.name COLLATE NOCASE";
  return liveView(*database_, tablesOf<local::PartyPrice, local::Party>(), [id = std::move(itemId)](sql::Connection& connection) {
    return mapRows(connection, sql, {id}, [](const sql::Statement& row) {
      return PartyItemPrice{sql::mapRow<local::Party>(row), integerOf(row, "own_price"),
                            integerOf(row, "own_includes_tax") != 0};
    });
  });
}

// Stays without a value when no final purchase holds the item, which keeps that case apart from a
// purchase at price 0. With the limit of 1 the function sets the price at most once.
std::optional<std::int64_t> PartyReads::lastPurchasePrice(const std::string& itemId) const {
  std::optional<std::int64_t> price;
  eachRow(database_->connection(),
          "SELECT l.unit_price_paise FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id "
          "WHERE l.item_id = ? AND i.type = 'purchase' AND i.status = 'final' "
          "ORDER BY i.invoice_date DESC, i.finalized_at DESC, l.position LIMIT 1",
          {itemId}, [&](const sql::Statement& row) { price = row.integer(0); });
  return price;
}

}  // namespace tamvio::data::repositories
