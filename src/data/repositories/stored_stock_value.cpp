#include "data/repositories/stored_stock_value.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "data/repositories/query_support.h"
#include "data/repositories/report_queries.h"

namespace tamvio::data::repositories {

namespace {

struct Kept {
  std::string day;
  std::optional<std::string> until;  // the first later day with a movement
  std::int64_t value = 0;

  bool holdsOn(const std::string& asked) const { return day <= asked && (!until || asked < *until); }
};

// Anything unreadable counts as nothing kept: the figure is worked out again.
std::optional<Kept> readKept(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  const auto day = json.find("day");
  const auto until = json.find("until");
  const auto value = json.find("value");
  if (day == json.end() || !day->is_string() || value == json.end() || !value->is_number_integer() ||
      until == json.end() || !(until->is_null() || until->is_string())) {
    return std::nullopt;
  }
  Kept kept{.day = day->get<std::string>(), .until = std::nullopt, .value = value->get<std::int64_t>()};
  if (until->is_string()) kept.until = until->get<std::string>();
  return kept;
}

std::string stockValueKey(const std::optional<std::string>& reportFirm) {
  return "stock_value:" + reportFirm.value_or(std::string());
}

std::optional<std::int64_t> keptStockValue(local::AppDatabase& database, const std::string& key, const std::string& day) {
  const std::optional<Kept> kept = readKept(database.stateValue(key));
  if (kept && kept->holdsOn(day)) return kept->value;
  return std::nullopt;
}

// Kept only outside a transaction: what the transaction still writes would
// forget it anyway, and a failed write must not spoil the caller's work.
void keepStockValue(local::AppDatabase& database, const std::string& key, const std::string& day, std::int64_t total) {
  sql::Connection& connection = database.connection();
  if (connection.inTransaction()) return;
  std::optional<std::string> until;
  eachRow(connection, "SELECT min(occurred_on) FROM stock_movements WHERE occurred_on > ?1", {day},
          [&](const sql::Statement& row) {
            if (!row.isNull(0)) until = row.text(0);
          });
  const nlohmann::json kept{{"day", day}, {"until", until ? nlohmann::json(*until) : nlohmann::json()}, {"value", total}};
  try {
    database.setState(key, kept.dump());
  } catch (const sql::SqlError&) {
    // A full disk or a read-only file: the figure is still right, only the next opening works it out again.
  }
}

std::int64_t stockRowValue(const StockRow& row) { return row.valuePaise().value_or(0); }

// What makes an item's figure change: its movements, its row, the bill lines
// of it (their amounts cost purchases and returns); "*" for everything.
constexpr const char* stockBookTriggers[][4] = {
    {"stock_movements", "INSERT", "NEW.item_id", ""},
    {"stock_movements", "UPDATE", "OLD.item_id", "NEW.item_id"},
    {"stock_movements", "DELETE", "OLD.item_id", ""},
    {"items", "INSERT", "NEW.id", ""},
    {"items", "UPDATE", "OLD.id", "NEW.id"},
    {"items", "DELETE", "OLD.id", ""},
    {"invoice_lines", "UPDATE", "OLD.item_id", "NEW.item_id"},
    {"invoice_lines", "DELETE", "OLD.item_id", ""},
    {"business", "INSERT", "'*'", ""},
    {"business", "UPDATE OF id, gst_mode", "'*'", ""},
    {"business", "DELETE", "'*'", ""},
};

}  // namespace

std::int64_t stockValueOn(local::AppDatabase& database, const std::string& day,
                          const std::optional<std::string>& reportFirm) {
  const std::string key = stockValueKey(reportFirm);
  if (const std::optional<std::int64_t> kept = keptStockValue(database, key, day)) return *kept;
  ReportQueries reports(database, reportFirm);
  std::int64_t total = 0;
  for (const StockRow& row : reports.stock(day)) total += stockRowValue(row);
  keepStockValue(database, key, day, total);
  return total;
}

StockValueBook::StockValueBook(local::AppDatabase& database, std::optional<std::string> reportFirm)
    : database_(database), alive_(database.changes()), reportFirm_(std::move(reportFirm)) {
  const void* self = this;
  name_ = "book:" + std::to_string(reinterpret_cast<std::uintptr_t>(self));
}

StockValueBook::~StockValueBook() {
  // A view holding this book may outlive the database: its temporary tables went with it.
  if (!following_ || alive_.expired()) return;
  try {
    sql::Connection& connection = database_.connection();
    sql::Statement book(connection, "DELETE FROM temp.stock_books WHERE name = ?1");
    book.bindAll({name_});
    book.run();
    sql::Statement changes(connection, "DELETE FROM temp.stock_book_changes WHERE book = ?1");
    changes.bindAll({name_});
    changes.run();
  } catch (const std::exception&) {
    // The database closed first: its temporary tables went with it.
  }
}

void StockValueBook::follow() {
  if (following_) return;
  sql::Connection& connection = database_.connection();
  const auto run = [&](const std::string& text, std::vector<sql::SqlValue> arguments = {}) {
    sql::Statement statement(connection, text);
    statement.bindAll(arguments);
    statement.run();
  };
  run("CREATE TEMP TABLE IF NOT EXISTS stock_books (name TEXT PRIMARY KEY) WITHOUT ROWID");
  run("CREATE TEMP TABLE IF NOT EXISTS stock_book_changes (book TEXT NOT NULL, item_id TEXT NOT NULL, "
      "PRIMARY KEY (book, item_id)) WITHOUT ROWID");
  int n = 0;
  for (const auto& [table, event, item, otherItem] : stockBookTriggers) {
    const std::string other = *otherItem ? std::string(" UNION SELECT ") + otherItem : std::string();
    run("CREATE TEMP TRIGGER IF NOT EXISTS stock_book_follows_" + std::string(table) + "_" + std::to_string(n++) +
        " AFTER " + event + " ON main." + table +
        // No OR IGNORE: the statement that fires the trigger would impose its own conflict rule.
        " BEGIN INSERT INTO stock_book_changes (book, item_id) SELECT b.name, x.item FROM stock_books b, "
        "(SELECT " + item + " AS item" + other + ") x WHERE x.item IS NOT NULL AND NOT EXISTS "
        "(SELECT 1 FROM stock_book_changes c WHERE c.book = b.name AND c.item_id = x.item); END");
  }
  run("INSERT OR IGNORE INTO temp.stock_books (name) VALUES (?1)", {name_});
  following_ = true;
}

std::vector<std::string> StockValueBook::changes() {
  std::vector<std::string> changed;
  eachRow(database_.connection(), "SELECT item_id FROM temp.stock_book_changes WHERE book = ?1", {name_},
          [&](const sql::Statement& row) { changed.push_back(row.text(0)); });
  return changed;
}

void StockValueBook::forget(const std::vector<std::string>& changed) {
  if (changed.empty()) return;
  sql::Statement statement(database_.connection(),
                           "DELETE FROM temp.stock_book_changes WHERE book = ?1 AND item_id IN "
                           "(SELECT value FROM json_each(?2))");
  statement.bindAll({name_, nlohmann::json(changed).dump()});
  statement.run();
}

std::int64_t StockValueBook::full(const std::string& day) {
  const std::string key = stockValueKey(reportFirm_);
  lastItemsRun_ = -1;
  if (const std::optional<std::int64_t> kept = keptStockValue(database_, key, day)) {
    day_ = day;
    figureOnly_ = true;
    values_.clear();
    total_ = *kept;
    return total_;
  }
  ReportQueries reports(database_, reportFirm_);
  std::map<std::string, std::int64_t> values;
  std::int64_t total = 0;
  for (const StockRow& row : reports.stock(day)) {
    values[row.itemId] = stockRowValue(row);
    total += stockRowValue(row);
  }
  keepStockValue(database_, key, day, total);
  day_ = day;
  figureOnly_ = false;
  values_ = std::move(values);
  total_ = total;
  return total_;
}

std::int64_t StockValueBook::valueOn(const std::string& day) {
  if (database_.connection().inTransaction()) return stockValueOn(database_, day, reportFirm_);
  follow();
  const std::vector<std::string> changed = changes();
  const bool everything = std::find(changed.begin(), changed.end(), "*") != changed.end();
  if (!day_ || *day_ != day || everything || (figureOnly_ && !changed.empty())) {
    const std::int64_t total = full(day);
    forget(changed);
    return total;
  }
  lastItemsRun_ = static_cast<int>(changed.size());
  if (changed.empty()) return total_;
  ReportQueries reports(database_, reportFirm_);
  std::map<std::string, std::int64_t> now;
  for (const StockRow& row : reports.stockOfItems(day, changed)) now[row.itemId] = stockRowValue(row);
  for (const std::string& item : changed) {
    if (const auto was = values_.find(item); was != values_.end()) {
      total_ -= was->second;
      values_.erase(was);
    }
    if (const auto found = now.find(item); found != now.end()) {
      total_ += found->second;
      values_.emplace(item, found->second);
    }
  }
  forget(changed);
  return total_;
}

}  // namespace tamvio::data::repositories
