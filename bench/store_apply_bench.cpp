// A pulled page of 500 mixed operation records applied through the local store
// in one transaction with its cursor, as the sync engine applies a page,
// against writing the rows that page leaves with raw prepared statements, on
// the same kind of file with the same connection settings, in one run.
// Each side keeps its file and connection from run to run, as a pull keeps
// its connection from page to page: the first run meets a new file and
// prepares its statements, the later ones find them prepared (each run has a
// store of its own, which remembers nothing of the page). Before each run the
// file is emptied and its log written back, outside the timing.
// Counters: ops/s of the store and "ratio" = store time over raw time, over
// all runs; the first run's ratio ("cold_ratio") and the range of the others
// ("warm_ratio_min", "warm_ratio_max"). The files live in a private
// temporary folder, removed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "../tests/data/local/store/op_generator.h"
#include "data/local/app_database.h"
#include "data/local/store/local_store.h"
#include "private_folder.h"

namespace {

using namespace tamvio::data;
using tamvio::data::local::SyncOp;

constexpr std::size_t pageSize = 500;

using tamvio::bench::PrivateFolder;

std::vector<SyncOp> page() {
  local::testing::HistoryGenerator generator(7);
  std::vector<SyncOp> ops = generator.generate(180).all();
  ops.resize(std::min(ops.size(), pageSize));
  return ops;
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Every row of every table after the page, as the values to insert again.
struct TableRows {
  std::string insertSql;
  std::vector<std::vector<sql::SqlValue>> rows;
};

std::vector<TableRows> rowsOf(local::AppDatabase& database) {
  std::vector<TableRows> tables;
  for (const local::TableInfo& table : local::AppDatabase::allTables()) {
    TableRows copy;
    std::string names, places;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      names += (i ? ", \"" : "\"") + std::string(table.columns[i].sql) + "\"";
      places += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    copy.insertSql = "INSERT INTO \"" + std::string(table.name) + "\" (" + names + ") VALUES (" + places + ")";
    sql::Statement select(database.connection(), "SELECT " + names + " FROM \"" + std::string(table.name) + "\"");
    while (select.step()) {
      std::vector<sql::SqlValue> row;
      for (int c = 0; c < select.columnCount(); ++c) row.push_back(select.value(c));
      copy.rows.push_back(std::move(row));
    }
    if (!copy.rows.empty()) tables.push_back(std::move(copy));
  }
  return tables;
}

std::unique_ptr<local::AppDatabase> freshFile(const std::filesystem::path& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path.string() + suffix);
  auto database = std::make_unique<local::AppDatabase>(path.string());
  database->connection();  // the schema, outside the timed part
  return database;
}

// Every table as a new file has it (empty), with nothing left in the log.
void empty(local::AppDatabase& database) {
  sql::Connection& connection = database.connection();
  sql::inTransaction(connection, [&] {
    for (const local::TableInfo& table : local::AppDatabase::allTables()) {
      connection.exec("DELETE FROM \"" + std::string(table.name) + "\"");
    }
  });
  connection.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// The two paths, each a function of its own so that an instruction count
// (callgrind) reads them apart: the page through the store, with its cursor
// and highest stamp, and the same rows written raw, each in one transaction.
[[gnu::noinline]] void applyThroughStore(local::AppDatabase& database, local::LocalStore& localStore,
                                         const std::vector<SyncOp>& ops) {
  sql::inTransaction(database.connection(), [&] {
    for (const SyncOp& op : ops) localStore.apply(op);
    localStore.raiseHighestStamp(ops.back().hlc, "a");  // once per page, as a pull keeps it
    database.setState("pull_cursor", "500");
  });
}

[[gnu::noinline]] void writeRaw(sql::Connection& connection, const std::vector<TableRows>& result) {
  sql::inTransaction(connection, [&] {
    for (const TableRows& table : result) {
      // kept by the connection, as the store keeps its statements
      auto insert = connection.cached(table.insertSql, [&] { return table.insertSql; });
      for (const auto& row : table.rows) {
        insert->reset();
        insert->bindAll(row);
        insert->run();
      }
    }
  });
}

void applyPulledPage(benchmark::State& state) {
  const PrivateFolder folder("tamvio-apply-bench");
  const std::vector<SyncOp> ops = page();
  std::vector<TableRows> result;
  double store = 0, raw = 0;
  std::vector<double> ratios;  // each run's, the first (cold) one first
  const auto storeFile = freshFile(folder.file("store.sqlite"));
  const auto rawFile = freshFile(folder.file("raw.sqlite"));
  for (auto _ : state) {
    const double storeBefore = store, rawBefore = raw;
    {
      if (!ratios.empty()) empty(*storeFile);
      local::LocalStore localStore(*storeFile, tamvio::core::systemClock());
      const auto start = std::chrono::steady_clock::now();
      applyThroughStore(*storeFile, localStore, ops);
      store += seconds(start);
      if (result.empty()) result = rowsOf(*storeFile);
    }
    {
      if (!ratios.empty()) empty(*rawFile);
      sql::Connection& connection = rawFile->connection();
      const auto start = std::chrono::steady_clock::now();
      writeRaw(connection, result);
      raw += seconds(start);
    }
    ratios.push_back((store - storeBefore) / (raw - rawBefore));
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["store_ops_per_s"] = static_cast<double>(ops.size()) * runs / store;
  state.counters["raw_ms_per_page"] = raw / runs * 1e3;
  state.counters["ratio"] = store / raw;
  // the first run (fresh statements, file pages not yet cached) apart from the others
  state.counters["cold_ratio"] = ratios.front();
  if (ratios.size() > 1) {
    state.counters["warm_ratio_min"] = *std::min_element(ratios.begin() + 1, ratios.end());
    state.counters["warm_ratio_max"] = *std::max_element(ratios.begin() + 1, ratios.end());
  }
}
BENCHMARK(applyPulledPage)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
