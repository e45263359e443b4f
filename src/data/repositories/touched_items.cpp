#include "data/repositories/touched_items.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "data/repositories/query_support.h"

namespace tamvio::data::repositories {

namespace {

// Each write and the items it touches, as a SELECT giving a column `item`;
// '*' for everything.
constexpr const char* touchingWrites[][3] = {
    {"stock_movements", "INSERT", "SELECT NEW.item_id AS item"},
    {"stock_movements", "UPDATE", "SELECT OLD.item_id AS item UNION SELECT NEW.item_id"},
    {"stock_movements", "DELETE", "SELECT OLD.item_id AS item"},
    {"items", "INSERT", "SELECT NEW.id AS item"},
    {"items", "UPDATE", "SELECT OLD.id AS item UNION SELECT NEW.id"},
    {"items", "DELETE", "SELECT OLD.id AS item"},
    {"invoice_lines", "INSERT", "SELECT NEW.item_id AS item"},
    {"invoice_lines", "UPDATE", "SELECT OLD.item_id AS item UNION SELECT NEW.item_id"},
    {"invoice_lines", "DELETE", "SELECT OLD.item_id AS item"},
    // A document's type, status or date decides whether its lines count.
    {"invoices", "UPDATE OF type, status, invoice_date",
     "SELECT DISTINCT l.item_id AS item FROM main.invoice_lines l WHERE l.invoice_id = NEW.id"},
    {"tax_rates", "INSERT", "SELECT '*' AS item"},
    {"tax_rates", "UPDATE", "SELECT '*' AS item"},
    {"tax_rates", "DELETE", "SELECT '*' AS item"},
    {"business", "INSERT", "SELECT '*' AS item"},
    {"business", "UPDATE OF id, gst_mode", "SELECT '*' AS item"},
    {"business", "DELETE", "SELECT '*' AS item"},
};

}  // namespace

TouchedItems::TouchedItems(local::AppDatabase& database) : database_(database), alive_(database.changes()) {
  const void* self = this;
  name_ = "reader:" + std::to_string(reinterpret_cast<std::uintptr_t>(self));
}

TouchedItems::~TouchedItems() {
  // A view holding this list may outlive the database: its temporary tables went with it.
  if (!following_ || alive_.expired()) return;
  try {
    sql::Connection& connection = database_.connection();
    for (const char* text : {"DELETE FROM temp.touched_readers WHERE name = ?1",
                             "DELETE FROM temp.touched_items WHERE reader = ?1"}) {
      sql::Statement statement(connection, text);
      statement.bindAll({name_});
      statement.run();
    }
  } catch (const std::exception&) {
    // The database closed first: its temporary tables went with it.
  }
}

void TouchedItems::follow() {
  if (following_) return;
  sql::Connection& connection = database_.connection();
  const auto run = [&](const std::string& text, std::vector<sql::SqlValue> arguments = {}) {
    sql::Statement statement(connection, text);
    statement.bindAll(arguments);
    statement.run();
  };
  run("CREATE TEMP TABLE IF NOT EXISTS touched_readers (name TEXT PRIMARY KEY) WITHOUT ROWID");
  run("CREATE TEMP TABLE IF NOT EXISTS touched_items (reader TEXT NOT NULL, item_id TEXT NOT NULL, "
      "PRIMARY KEY (reader, item_id)) WITHOUT ROWID");
  int n = 0;
  for (const auto& [table, event, items] : touchingWrites) {
    run("CREATE TEMP TRIGGER IF NOT EXISTS touched_by_" + std::string(table) + "_" + std::to_string(n++) +
        " AFTER " + event + " ON main." + table +
        // No OR IGNORE: the statement that fires the trigger would impose its own conflict rule.
        " BEGIN INSERT INTO touched_items (reader, item_id) SELECT r.name, x.item FROM touched_readers r, (" +
        items + ") x WHERE x.item IS NOT NULL AND NOT EXISTS "
        "(SELECT 1 FROM touched_items c WHERE c.reader = r.name AND c.item_id = x.item); END");
  }
  run("INSERT OR IGNORE INTO temp.touched_readers (name) VALUES (?1)", {name_});
  following_ = true;
}

std::vector<std::string> TouchedItems::changes() {
  follow();
  std::vector<std::string> changed;
  eachRow(database_.connection(), "SELECT item_id FROM temp.touched_items WHERE reader = ?1", {name_},
          [&](const sql::Statement& row) { changed.push_back(row.text(0)); });
  return changed;
}

bool TouchedItems::everything(const std::vector<std::string>& changed) {
  return std::find(changed.begin(), changed.end(), "*") != changed.end();
}

void TouchedItems::forget(const std::vector<std::string>& changed) {
  if (changed.empty()) return;
  sql::Statement statement(database_.connection(),
                           "DELETE FROM temp.touched_items WHERE reader = ?1 AND item_id IN "
                           "(SELECT value FROM json_each(?2))");
  statement.bindAll({name_, nlohmann::json(changed).dump()});
  statement.run();
}

}  // namespace tamvio::data::repositories
