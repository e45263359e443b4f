/*
 * Gives each simulated computer a database file of its own and runs the store, clock and sync
 * engine over it, with helpers that cut a history into bills and compare two dumps. Changes enter
 * through record, make or makeWithoutBaseRecord, which need an open device; a sync pass then works
 * on the outbox, and stateOf, count and dump read the result back. open builds the database,
 * store, clock and engine anew, and shutDown takes them apart in reverse. The file, the timers,
 * the transport and the counter behind the operation ids outlive a shutdown, so a reopened device
 * carries on from what it had stored.
 */
#include "sync_device.h"

#include <atomic>
#include <map>
#include <set>

#include "../local/store/store_fixture.h"
#include "core/deterministic_id.h"
#include "data/local/store/document_history.h"
#include "data/local/tables/outbox_table.h"

namespace tamvio::data::sync::testing {

// The process id keeps test processes that run side by side apart, and the serial separates
// several folders within one process.
TempFolder::TempFolder() {
  static std::atomic<int> serial{0};
  path_ = std::filesystem::temp_directory_path() /
          ("tamvio-sync-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  std::filesystem::create_directories(path_);
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
}

TempFolder::~TempFolder() {
  // With an error code remove_all reports a failure instead of throwing, which must not happen in
  // a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// Blocks are cut by position: each invoice finalize opens one, and what follows joins it until the
// next finalize. Operations before the first finalize are dropped, as there is no block to hold
// them.
std::vector<std::vector<local::SyncOp>> billBlocks(const std::vector<local::SyncOp>& documents) {
  std::vector<std::vector<local::SyncOp>> blocks;
  for (local::SyncOp op : documents) {
    if (op.entity == "invoice" && op.opType == "finalize") blocks.emplace_back();
    if (blocks.empty()) continue;
    // Counts from the block just opened: bill 1 gives 0 and gets no firm, bill 2 gives 1 and f1,
    // bill 3 gives 2 and f2, bill 4 gives 0 again.
    const std::size_t firm = (blocks.size() - 1) % 3;
    const bool content =
        op.opType == "finalize" || op.opType == "edit" || (op.entity == "payment" && op.opType == "create");
    if (firm > 0 && content) op.payload["firm_id"] = firm == 1 ? "f1" : "f2";
    blocks.back().push_back(std::move(op));
  }
  return blocks;
}

// The lines of one dump missing from the other, a few of each.
std::string difference(const std::string& expected, const std::string& actual) {
  // Each line is prefixed with the last line that began with a bracket, so equal rows under two
  // headings stay distinct.
  const auto lines = [](const std::string& text) {
    std::multiset<std::string> set;
    std::size_t start = 0;
    std::string table;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      std::string line = text.substr(start, end - start);
      if (line.starts_with("[")) table = line;
      set.insert(table + " " + line);
      start = end == std::string::npos ? text.size() : end + 1;
    }
    return set;
  };
  const auto want = lines(expected);
  const auto got = lines(actual);
  std::string text;
  int shown = 0;
  for (const auto& line : want) {
    // shown goes up only for a line that is missing, so matching lines do not use up the eight
    // places.
    if (!got.count(line) && shown++ < 8) text += "- " + line + "\n";
  }
  shown = 0;
  for (const auto& line : got) {
    if (!want.count(line) && shown++ < 8) text += "+ " + line + "\n";
  }
  return text;
}

std::shared_ptr<ManualTimers> SyncDevice::frozenTimers() {
  auto timers = std::make_shared<ManualTimers>();
  timers->frozenWall = true;
  return timers;
}

SyncDevice::SyncDevice(std::string path, std::string businessId, std::string deviceId, std::string node,
                       std::shared_ptr<SyncTransport> transport, bool canWrite, std::int64_t clockAheadMillis)
    : path_(std::move(path)),
      businessId_(std::move(businessId)),
      deviceId_(std::move(deviceId)),
      canWrite_(canWrite),
      node_(std::move(node)),
      clockAhead_(clockAheadMillis),
      transport_(std::move(transport)) {
  open();
}

// After shutDown the engine is null, and disposing it again would go through that null pointer.
SyncDevice::~SyncDevice() {
  if (isOpen()) shutDown();
}

void SyncDevice::open() {
  database_ = std::make_unique<local::AppDatabase>(path_);
  // Test files only: no waiting for the disk on every commit.
  database_->connection().exec("PRAGMA synchronous = OFF");
  database_->connection().exec("PRAGMA journal_mode = MEMORY");
  store_ = std::make_unique<local::LocalStore>(*database_, [] { return local::testing::fixedNow(); });
  // a new clock at every open: only the file's highest stamp keeps it from going back
  clock_ = std::make_shared<core::Hlc>(node_, core::fixedClock(core::fromMillis(1'775'000'000'000 + clockAhead_)));
  // The engine gets the same clock object that make stamps with, so local changes and sync advance
  // one clock.
  engine_ = std::make_unique<SyncEngine>(*database_, transport_, businessId_, deviceId_, canWrite_, clock_,
                                         SyncHooks{timers_, {}});
}

// The engine and the store both work on the database, so they go before it is closed; dispose
// comes first, while everything the engine uses still exists.
void SyncDevice::shutDown() {
  engine_->dispose();
  engine_.reset();
  store_.reset();
  database_->close();
  database_.reset();
}

// Made here: a record names this device's person when the rig gave one.
void SyncDevice::record(local::SyncOp op) {
  if (userId_) op.userId = userId_;
  store_->record(op);
}

// The id comes from the device id and a counter that a reopening does not reset, so a repeated
// schedule yields the same ids and no two changes of a device share one. The payload is read back
// from the outbox because the queued one may differ from the one passed in; with no queued row the
// passed one stays.
local::SyncOp SyncDevice::make(const std::string& entity, const std::string& id, const std::string& opType,
                               local::Json payload) {
  local::SyncOp op{core::DeterministicId::uuid5(deviceId_ + ":made:" + std::to_string(made_++)), entity, id, opType,
                   std::move(payload), clock_->next(), userId_};
  store_->record(op);
  sql::Statement queued(database_->connection(), "SELECT payload FROM outbox WHERE op_id = ?1");
  queued.bind(1, op.opId);
  if (queued.step()) op.payload = local::Json::parse(queued.text(0));
  return op;
}

local::SyncOp SyncDevice::makeWithoutBaseRecord(const std::string& entity, const std::string& id,
                                                const std::string& opType, local::Json payload) {
  const local::SyncOp op{core::DeterministicId::uuid5(deviceId_ + ":made:" + std::to_string(made_++)), entity, id,
                         opType, std::move(payload), clock_->next(), userId_};
  // Applies and queues by hand instead of through the store's record, so the outbox holds the
  // payload exactly as given. One transaction covers both steps, so a change is not applied
  // without also being queued.
  sql::inTransaction(database_->connection(), [&] {
    store_->apply(op);
    local::OutboxCompanion row{.opId = op.opId, .entity = op.entity, .entityId = op.entityId, .opType = op.opType,
                               .payload = op.payload.dump(), .hlc = op.hlc, .userId = op.userId};
    sql::insert(database_->connection(), row);
  });
  return op;
}

std::optional<std::pair<std::string, std::int64_t>> SyncDevice::stateOf(const std::string& table,
                                                                        const std::string& id) {
  if (table == "goods_in" || table == "goods_out") {  // no rows of their own: where their records leave them
    const std::function<core::Moment()> now = [] { return local::testing::fixedNow(); };
    local::StoreContext context{*database_, database_->connection(), now};
    const std::optional<local::DocumentStanding> standing = local::standingOf(context, table, id);
    if (!standing) return std::nullopt;
    const std::string& last = standing->lastOpType;
    // Any last operation other than cancel or delete, an edit for example, reads as final.
    return std::make_pair(std::string(last == "cancel" ? "cancelled" : last == "delete" ? "deleted" : "final"),
                          standing->version);
  }
  sql::Statement select(database_->connection(), "SELECT status, version FROM \"" + table + "\" WHERE id = ?1");
  select.bind(1, id);
  if (!select.step()) return std::nullopt;
  return std::make_pair(select.text(0), select.integer(1));
}

std::shared_ptr<Finished<void>> SyncDevice::sync() { return watch(engine_->syncNow()); }

// The event loop runs only if the pass did not end at once. A pass still unfinished after that
// throws, which keeps a stuck pass apart from a failed one; true needs both no error and an idle
// engine.
bool SyncDevice::syncToEnd() {
  const auto end = sync();
  if (!end->done) runUntil([&] { return end->done; });
  if (!end->done) throw std::runtime_error("a pass did not end");
  const SyncPhase phase = engine_->status().phase;
  return !end->error && phase == SyncPhase::idle;
}

bool SyncDevice::has(const std::string& entity, const std::string& id) {
  static const std::map<std::string, std::string> tables = {
      {"firm", "firms"},   {"party", "parties"},           {"item", "items"},
      {"staff", "staff"},  {"price_list", "price_lists"},  {"price_list_price", "price_list_prices"},
  };
  const auto table = tables.find(entity);
  // An entity outside the map counts as present, so a caller that asks before recording is not
  // held back by it.
  if (table == tables.end()) return true;
  sql::Statement select(database_->connection(), "SELECT count(*) FROM " + table->second + " WHERE id = ?1");
  select.bind(1, id);
  select.step();
  return select.integer(0) > 0;
}

std::int64_t SyncDevice::count(const std::string& sql) {
  sql::Statement select(database_->connection(), sql);
  // Reads the first column of the first row; -1 marks a query without rows, which a count of 0
  // could not show.
  return select.step() ? select.integer(0) : -1;
}

std::string SyncDevice::dump() { return local::testing::canonicalDump(*database_); }

// A count query gives a row even for an empty table, so the -1 of count does not reach this
// unsigned cast.
std::size_t SyncDevice::outboxSize() { return static_cast<std::size_t>(count("SELECT count(*) FROM outbox")); }

}  // namespace tamvio::data::sync::testing
