#include "data/repositories/stored_stock_value.h"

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

}  // namespace

std::int64_t stockValueOn(local::AppDatabase& database, const std::string& day,
                          const std::optional<std::string>& reportFirm) {
  const std::string key = "stock_value:" + reportFirm.value_or(std::string());
  if (const std::optional<Kept> kept = readKept(database.stateValue(key)); kept && kept->holdsOn(day)) {
    return kept->value;
  }
  ReportQueries reports(database, reportFirm);
  std::int64_t total = 0;
  for (const StockRow& row : reports.stock(day)) total += row.valuePaise().value_or(0);

  // Kept only outside a transaction: what the transaction still writes would
  // forget it anyway, and a failed write must not spoil the caller's work.
  sql::Connection& connection = database.connection();
  if (!connection.inTransaction()) {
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
  return total;
}

}  // namespace tamvio::data::repositories
