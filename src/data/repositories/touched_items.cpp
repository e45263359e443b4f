#include "data/repositories/touched_items.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "data/repositories/query_support.h"

namespace tamvio::data::repositories {

namespace {

// Each write and what it touches, as a SELECT giving the columns `item`
// ('*' for everything), `what` and `rid` (see TouchedItems::Touch).
constexpr const char* touchingWrites[][3] = {
    {"stock_movements", "INSERT", "SELECT NEW.item_id AS item, 'moved' AS what, NEW.id AS rid"},
    {"stock_movements", "UPDATE",
     "SELECT OLD.item_id AS item, 'reworked' AS what, '' AS rid UNION SELECT NEW.item_id, 'reworked', ''"},
    {"stock_movements", "DELETE", "SELECT OLD.item_id AS item, 'reworked' AS what, '' AS rid"},
    {"items", "INSERT", "SELECT NEW.id AS item, 'reworked' AS what, '' AS rid"},
    {"items", "UPDATE", "SELECT OLD.id AS item, 'reworked' AS what, '' AS rid UNION SELECT NEW.id, 'reworked', ''"},
    {"items", "DELETE", "SELECT OLD.id AS item, 'reworked' AS what, '' AS rid"},
    {"invoice_lines", "INSERT", "SELECT NEW.item_id AS item, 'line' AS what, NEW.id AS rid"},
    {"invoice_lines", "UPDATE",
     "SELECT OLD.item_id AS item, 'line' AS what, OLD.id AS rid UNION SELECT NEW.item_id, 'line', NEW.id"},
    {"invoice_lines", "DELETE", "SELECT OLD.item_id AS item, 'line' AS what, OLD.id AS rid"},
    // A document's type, status or date decides whether its lines count.
    {"invoices", "UPDATE OF type, status, invoice_date",
     "SELECT DISTINCT l.item_id AS item, 'document' AS what, '' AS rid FROM main.invoice_lines l "
     "WHERE l.invoice_id = NEW.id"},
    {"tax_rates", "INSERT", "SELECT '*' AS item, 'reworked' AS what, '' AS rid"},
    {"tax_rates", "UPDATE", "SELECT '*' AS item, 'reworked' AS what, '' AS rid"},
    {"tax_rates", "DELETE", "SELECT '*' AS item, 'reworked' AS what, '' AS rid"},
    {"business", "INSERT", "SELECT '*' AS item, 'reworked' AS what, '' AS rid"},
    {"business", "UPDATE OF id, gst_mode", "SELECT '*' AS item, 'reworked' AS what, '' AS rid"},
    {"business", "DELETE", "SELECT '*' AS item, 'reworked' AS what, '' AS rid"},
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
      "what TEXT NOT NULL, row_id TEXT NOT NULL, PRIMARY KEY (reader, item_id, what, row_id)) WITHOUT ROWID");
  int n = 0;
  for (const auto& [table, event, items] : touchingWrites) {
    run("CREATE TEMP TRIGGER IF NOT EXISTS touched_by_" + std::string(table) + "_" + std::to_string(n++) +
        " AFTER " + event + " ON main." + table +
        // No OR IGNORE: the statement that fires the trigger would impose its own conflict rule.
        " BEGIN INSERT INTO touched_items (reader, item_id, what, row_id) "
        "SELECT r.name, x.item, x.what, coalesce(x.rid, '') FROM touched_readers r, (" +
        items + ") x WHERE x.item IS NOT NULL AND NOT EXISTS (SELECT 1 FROM touched_items c WHERE c.reader = r.name "
        "AND c.item_id = x.item AND c.what = x.what AND c.row_id = coalesce(x.rid, '')); END");
  }
  run("INSERT OR IGNORE INTO temp.touched_readers (name) VALUES (?1)", {name_});
  following_ = true;
}

std::vector<std::string> TouchedItems::changes() {
  follow();
  std::vector<std::string> changed;
  eachRow(database_.connection(), "SELECT DISTINCT item_id FROM temp.touched_items WHERE reader = ?1", {name_},
          [&](const sql::Statement& row) { changed.push_back(row.text(0)); });
  return changed;
}

std::vector<TouchedItems::Touch> TouchedItems::touches() {
  follow();
  std::vector<Touch> touched;
  eachRow(database_.connection(), "SELECT item_id, what, row_id FROM temp.touched_items WHERE reader = ?1", {name_},
          [&](const sql::Statement& row) {
            const std::string_view what = row.textView(1);
            touched.push_back(Touch{.item = row.text(0),
                                    .what = what == "moved"      ? Touch::moved
                                            : what == "line"     ? Touch::line
                                            : what == "document" ? Touch::document
                                                                 : Touch::reworked,
                                    .row = row.text(2)});
          });
  return touched;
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
