// Batches with their stock, batches near expiry, serial numbers in stock,
// their history and impossible balances.
#include <cctype>

#include "data/local/tables/all_tables.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/query_support.h"

namespace tamvio::data::repositories {

// The statement is put together from fixed pieces according to the flag; only the item id comes
// from outside, and it is bound. A batch without movements is listed with a stock of 0.
LiveQuery<std::vector<domain::batches::BatchStock>> ItemReads::batches(std::string itemId, bool oldestFirst) const {
  static const std::string head =
      "SELECT b.id, b.number, b.expiry_on, b.mfg_on, b.mrp_paise, "
      "coalesce((SELECT sum(m.qty_delta_milli) FROM stock_movements m WHERE m.item_id = b.item_id "
      "AND m.batch_id = b.id), 0) AS stock "
      "FROM batches b WHERE b.item_id = ? ORDER BY ";
  // A batch's movements are its item's: naming the item lets each sub-select
  // read the item's movements by index instead of every movement.
  static const std::string receivedFirst =
      "(SELECT min(m.occurred_on) FROM stock_movements m WHERE m.item_id = b.item_id AND m.batch_id = b.id "
      "AND m.qty_delta_milli > 0) IS NULL, "
      "(SELECT min(m.occurred_on) FROM stock_movements m WHERE m.item_id = b.item_id AND m.batch_id = b.id "
      "AND m.qty_delta_milli > 0), ";
  // SQLite sorts nulls first, and the test "IS NULL" gives 0 or 1, so sorting by it first moves
  // batches without an expiry to the end. The number settles equal expiries.
  static const std::string byExpiry = "b.expiry_on IS NULL, b.expiry_on, b.number";
  // The pieces for the receipt end in a comma and rank before the expiry. A batch first received
  // on day 3 that expires late thus comes before one received on day 5 that expires early; without
  // the flag the order is the reverse. Only movements that add stock count as a receipt.
  std::string sql = head + (oldestFirst ? receivedFirst : std::string()) + byExpiry;
  return liveView(*database_, tablesOf<local::Batche, local::StockMovement>(),
                  [sql = std::move(sql), id = std::move(itemId)](sql::Connection& connection) {
                    return mapRows(connection, sql, {id}, [](const sql::Statement& row) {
                      // The fields are filled by position, not by name, so their order here must
                      // follow the struct: stock comes before the price and the manufacturing
                      // date, unlike in the SELECT.
                      return domain::batches::BatchStock{textOf(row, "id"), textOf(row, "number"),
                                                         optionalText(row, "expiry_on"), integerOf(row, "stock"),
                                                         optionalInteger(row, "mrp_paise"), optionalText(row, "mfg_on")};
                    });
                  });
}

LiveQuery<std::vector<ExpiringBatch>> ItemReads::expiringBatches(std::string date) const {
  // The inner query works out each batch's stock so that the outer one can filter on it. The sum
  // of a batch without movements is null, and null > 0 is not true, so it drops out without a
  // coalesce. There is no lower bound on the expiry, so batches already expired are listed while
  // stock is left.
  static const std::string sql =
      // The stock of each batch due by then from its item's movements, not a sum over every movement.
      "SELECT * FROM (SELECT b.id, b.number, b.expiry_on, b.item_id, i.name AS item_name, i.unit AS unit, "
      "(SELECT sum(m.qty_delta_milli) FROM stock_movements m WHERE m.item_id = b.item_id AND m.batch_id = b.id) "
      "AS stock FROM batches b JOIN items i ON i.id = b.item_id "
      "WHERE b.expiry_on IS NOT NULL AND b.expiry_on <= ? AND i.deleted_at IS NULL) "
      "WHERE stock > 0 ORDER BY expiry_on, item_name COLLATE NOCASE";
  // Items are watched too, because renaming or binning one changes the names, the order or the
  // rows of this list.
  return liveView(*database_, tablesOf<local::Batche, local::StockMovement, local::Item>(),
                  [date = std::move(date)](sql::Connection& connection) {
                    return mapRows(connection, sql, {date}, [](const sql::Statement& row) {
                      // The statement does not select the price and manufacturing date, so these
                      // two are always none here, even when the batch has them.
                      return ExpiringBatch{{textOf(row, "id"), textOf(row, "number"), optionalText(row, "expiry_on"),
                                            integerOf(row, "stock"), std::nullopt, std::nullopt},
                                           textOf(row, "item_name")};
                    });
                  });
}

LiveQuery<std::vector<std::string>> ItemReads::serialsInStock(std::string itemId) const {
  return liveView(*database_, tablesOf<local::SerialEntry>(), [id = std::move(itemId)](sql::Connection& connection) {
    // A serial number is in stock when its directions add up to more than 0: entries of 1, -1 and
    // 1 leave 1 and are listed, while 1 and -1 leave 0 and are not.
    return mapRows(connection,
                   "SELECT serial FROM serial_entries WHERE item_id = ? GROUP BY serial HAVING sum(direction) > 0 "
                   "ORDER BY serial",
                   {id}, [](const sql::Statement& row) { return row.text(0); });
  });
}

std::optional<std::string> ItemReads::itemOfSerialInStock(const std::string& serial) const {
  // The balance is taken per item, as two items may carry the same serial number. The text is
  // compared as given, without the dropped spaces and upper case of serialHistory.
  const auto holders = mapRows(database_->connection(),
                               "SELECT item_id FROM serial_entries WHERE serial = ? GROUP BY item_id "
                               "HAVING sum(direction) > 0",
                               {serial}, [](const sql::Statement& row) { return row.text(0); });
  // With two holders there is no telling which item is meant, so the answer is none rather than
  // the first.
  if (holders.size() != 1) return std::nullopt;
  return holders.front();
}

LiveQuery<std::vector<SerialMove>> ItemReads::serialHistory(std::string_view search,
                                                            std::optional<std::string> itemId) const {
  std::string normalised;
  for (char c : search) {
    // The casts matter: isspace and toupper are undefined for negative values, which bytes outside
    // ASCII can be where char is signed. "ab 1" becomes "AB1".
    if (!std::isspace(static_cast<unsigned char>(c))) normalised += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Measured in bytes after the spaces are dropped: "a b" passes as "AB", while "a " does not.
  // With an item given, even a single character is searched, as the item narrows the rows.
  if (normalised.size() < 2 && !itemId) {
    // Too short to search everything: one empty result, nothing watched.
    return LiveQuery<std::vector<SerialMove>>(*database_, {}, [] { return std::vector<SerialMove>{}; });
  }
  // The left joins keep entries that have no invoice, leaving the document columns null. The
  // warranty is a sub-select with max, so an item on several lines of one invoice still gives one
  // row per entry. The limit follows the order by serial number, so it cuts off the last serial
  // numbers, not the oldest moves.
  static const std::string sql =
      "SELECT e.serial, e.item_id, it.name AS item_name, e.direction, e.occurred_on, e.kind, e.invoice_id, "
      "i.type AS doc_type, CASE WHEN s.id IS NULL THEN NULL ELSE " TAMVIO_BILL_NUMBER_SQL " END AS number, "
      "pt.name AS party, "
      "(SELECT max(json_extract(l.details, '$.warranty_months')) FROM invoice_lines l "
      "WHERE l.invoice_id = e.invoice_id AND l.item_id = e.item_id) AS warranty "
      "FROM serial_entries e JOIN items it ON it.id = e.item_id LEFT JOIN invoices i ON i.id = e.invoice_id "
      "LEFT JOIN invoice_series s ON s.id = i.series_id LEFT JOIN parties pt ON pt.id = i.party_id "
      "WHERE e.serial LIKE ?1" + std::string(likeEscape) + " AND (?2 IS NULL OR e.item_id = ?2) "
      "ORDER BY e.serial, e.occurred_on, e.rowid LIMIT 200";
  std::vector<sql::SqlValue> arguments{containsPattern(normalised)};
  if (itemId) {
    arguments.emplace_back(*itemId);
  } else {
    // The monostate stands for SQL null, which makes "?2 IS NULL" true and lets every item
    // through. It has to be added, as ?2 is in the statement either way.
    arguments.emplace_back(std::monostate{});
  }
  return liveView(*database_,
                  tablesOf<local::SerialEntry, local::Item, local::Invoice, local::InvoiceSery, local::Party>(),
                  [arguments = std::move(arguments)](sql::Connection& connection) {
                    return mapRows(connection, sql, arguments, [](const sql::Statement& row) {
                      return SerialMove{textOf(row, "serial"),       textOf(row, "item_id"),
                                        textOf(row, "item_name"),    integerOf(row, "direction"),
                                        textOf(row, "occurred_on"),  textOf(row, "kind"),
                                        optionalText(row, "invoice_id"), optionalKind(row, "doc_type"),
                                        optionalText(row, "number"), optionalText(row, "party"),
                                        optionalInteger(row, "warranty")};
                    });
                  });
}

LiveQuery<std::vector<SerialProblem>> ItemReads::serialProblems() const {
  return liveView(*database_, tablesOf<local::SerialEntry, local::Item>(), [](sql::Connection& connection) {
    // A single piece can be in stock once or not at all, so any balance but 0 or 1 is impossible:
    // two entries in and none out give 2, one out with none in gives -1. Grouping by item as well
    // keeps the same number on two items from counting as a problem.
    return mapRows(connection,
                   "SELECT e.item_id, it.name AS item_name, e.serial, sum(e.direction) AS balance "
                   "FROM serial_entries e JOIN items it ON it.id = e.item_id GROUP BY e.item_id, e.serial "
                   "HAVING sum(e.direction) < 0 OR sum(e.direction) > 1 ORDER BY it.name COLLATE NOCASE, e.serial",
                   {}, [](const sql::Statement& row) {
                     return SerialProblem{textOf(row, "item_id"), textOf(row, "serial"), integerOf(row, "balance")};
                   });
  });
}

}  // namespace tamvio::data::repositories
