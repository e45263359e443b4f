#include "data/repositories/stored_stock_value.h"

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
    : database_(database), reportFirm_(std::move(reportFirm)), touched_(database) {}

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
  const std::vector<std::string> changed = touched_.changes();
  if (!day_ || *day_ != day || TouchedItems::everything(changed) || (figureOnly_ && !changed.empty())) {
    const std::int64_t total = full(day);
    touched_.forget(changed);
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
  touched_.forget(changed);
  return total_;
}

}  // namespace tamvio::data::repositories
