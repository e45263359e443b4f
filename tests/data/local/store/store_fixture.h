#pragma once
// A business database in memory with a local store over it, a fixed device
// clock, and a canonical dump of every synced table: what replay and
// convergence checks compare.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "core/moment.h"
#include "data/local/app_database.h"
#include "data/local/store/local_store.h"

namespace tamvio::data::local::testing {

// Tables that sync never touches: the device's own queue and bookkeeping.
inline bool isSyncedTable(std::string_view name) {
  return name != "outbox" && name != "sync_rejections" && name != "local_state";
}

// Every row of every synced table as text, tables in schema order, rows in
// primary-key order, clock maps with sorted keys: equal dumps mean equal books.
inline std::string canonicalDump(AppDatabase& database, bool onlySynced = true) {
  std::string dump;
  for (const TableInfo& table : AppDatabase::allTables()) {
    if (onlySynced && !isSyncedTable(table.name)) continue;
    sql::Statement select(database.connection(), "SELECT * FROM \"" + std::string(table.name) + "\" ORDER BY \"" +
                                                     std::string(table.primaryKey) + "\"");
    bool header = false;
    while (select.step()) {
      if (!header) {
        dump += "[" + std::string(table.name) + "]\n";
        header = true;
      }
      for (int column = 0; column < select.columnCount(); ++column) {
        if (column) dump += " | ";
        if (select.isNull(column)) {
          dump += "NULL";
        } else if (select.columnName(column) == "field_hlcs") {
          // The same clocks may be stored in another key order on another device.
          dump += nlohmann::json::parse(select.text(column)).dump();
        } else {
          dump += select.text(column);
        }
      }
      dump += '\n';
    }
  }
  return dump;
}

// The first line where two dumps differ, with its table, for a readable failure.
inline std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream left(a), right(b);
  std::string l, r, table;
  while (true) {
    const bool moreLeft = bool(std::getline(left, l)), moreRight = bool(std::getline(right, r));
    if (!moreLeft && !moreRight) return "";
    if (!moreLeft) l = "(end)";
    if (!moreRight) r = "(end)";
    if (l != r) return table + "\n  got:      " + l + "\n  expected: " + r;
    if (!l.empty() && l.front() == '[') table = l;
  }
}

// The fixed moment the applying device calls "now": 2026-04-01T06:30:00Z.
inline core::Moment fixedNow() { return core::fromMillis(1775025000000); }

// A stamp of the given milliseconds and counter on node "a" (or another node).
inline std::string stamp(std::int64_t millis, int counter = 0, std::string_view node = "a") {
  char text[64];
  std::snprintf(text, sizeof text, "%016lld-%04d-%.*s", static_cast<long long>(millis), counter,
                static_cast<int>(node.size()), node.data());
  return text;
}

class StoreTest : public ::testing::Test {
public:  // test-only fixture: helper lambdas and tables use these freely
  AppDatabase database{":memory:"};
  LocalStore store{database, [] { return fixedNow(); }};

  sql::Connection& db() { return database.connection(); }

  static SyncOp op(std::string entity, std::string entityId, std::string opType, Json payload,
                   std::string hlc = stamp(1000), std::string opId = "") {
    if (opId.empty()) opId = "op-" + entity + "-" + entityId + "-" + opType + "-" + hlc;
    return SyncOp{std::move(opId), std::move(entity), std::move(entityId), std::move(opType), std::move(payload),
                  std::move(hlc), std::string("user-1")};
  }

  // Applies the record inside one transaction, as the sync engine does.
  void apply(const SyncOp& record) {
    sql::inTransaction(db(), [&] { store.apply(record); });
  }

  // Applies the record, then again; the second time must change nothing.
  void applyTwice(const SyncOp& record) {
    apply(record);
    const std::string once = canonicalDump(database);
    apply(record);
    EXPECT_EQ(canonicalDump(database), once) << "replaying " << record.entity << " " << record.opType;
  }

  std::int64_t count(const std::string& sql) {
    sql::Statement select(db(), sql);
    return select.step() ? select.integer(0) : -1;
  }
  // The first column of the first row as text ("NULL" for null, "" when no row).
  std::string scalar(const std::string& sql) {
    sql::Statement select(db(), sql);
    if (!select.step()) return "";
    return select.isNull(0) ? "NULL" : select.text(0);
  }
};

}  // namespace tamvio::data::local::testing
