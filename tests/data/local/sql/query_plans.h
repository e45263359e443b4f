#pragma once
// What the statements a connection keeps prepared cost on a large file: the
// plan lines in which SQLite walks a whole table or sorts a result, found
// with EXPLAIN QUERY PLAN over each statement's own text.
#include <sqlite3.h>

#include <set>
#include <string>
#include <vector>

#include "data/local/sql/connection.h"

namespace tamvio::data::sql::testing {

struct PlanCost {
  std::string sql;
  std::string line;
};

// Tables that stay small whatever the shop's size: walking them is fine.
inline const std::set<std::string>& smallTables() {
  static const std::set<std::string> tables{"business", "firms", "invoice_series", "tax_rates", "local_state",
                                            "gst_filings", "json_each"};
  return tables;
}

// Every "SCAN" of a table not among the small ones, in the plans of the
// connection's prepared statements; with `sorts`, every temporary sort too.
inline std::vector<PlanCost> growingCosts(Connection& connection, std::vector<std::string>* examined = nullptr,
                                          bool sorts = false) {
  std::vector<std::string> texts;
  for (sqlite3_stmt* statement = sqlite3_next_stmt(connection.handle(), nullptr); statement;
       statement = sqlite3_next_stmt(connection.handle(), statement)) {
    texts.emplace_back(sqlite3_sql(statement));
  }
  std::vector<PlanCost> costs;
  for (const std::string& text : texts) {
    if (examined) examined->push_back(text);
    Statement plan(connection, "EXPLAIN QUERY PLAN " + text);
    while (plan.step()) {
      const std::string line = plan.text(3);
      bool growing = sorts && line.find("USE TEMP B-TREE") != std::string::npos;
      // A virtual table here is json_each over a bound list: it grows with the list, not the file.
      if (line.starts_with("SCAN ") && line.find(" VIRTUAL TABLE") == std::string::npos) {
        const std::string rest = line.substr(5);
        const std::string table = rest.substr(0, rest.find(' '));
        growing = growing || !smallTables().contains(table);
      }
      if (growing) costs.push_back({text, line});
    }
  }
  return costs;
}

}  // namespace tamvio::data::sql::testing
