#pragma once
// A small business database in memory: its business row and a short
// generated history recorded through the local store (so the outbox holds
// operations too), and the dump of every table that a round trip must keep.
#include <gtest/gtest.h>

#include <string>

#include "../local/store/op_generator.h"
#include "../local/store/store_fixture.h"
#include "../sync/sync_device.h"
#include "data/local/app_database.h"
#include "data/local/store/local_store.h"

namespace tamvio::data::backup::testing {

inline constexpr const char* businessId = "3f1c2a4e-8b7d-4c11-9a0e-5d6f7a8b9c0d";

inline void addBusinessRow(local::AppDatabase& database, const std::string& id = businessId,
                           const std::string& name = "Shree Traders") {
  sql::Statement insert(database.connection(), "INSERT INTO business (id, name) VALUES (?1, ?2)");
  insert.bind(1, id).bind(2, name);
  insert.run();
}

// Every row of every table, the device's own bookkeeping included.
inline std::string fullDump(local::AppDatabase& database) {
  return local::testing::canonicalDump(database, false);
}

class BusinessTest : public ::testing::Test {
protected:
  void SetUp() override {
    addBusinessRow(database);
    local::testing::HistoryGenerator generator(11);
    const local::testing::History history = generator.generate(3);
    for (const local::SyncOp& op : history.all()) store.record(op);
  }

  local::AppDatabase database{":memory:"};
  local::LocalStore store{database, [] { return local::testing::fixedNow(); }};
};

}  // namespace tamvio::data::backup::testing
