/*
 * Builds a sync engine on a local database with a test clock and timers, and turns what it does
 * into short texts and counts that tests compare. Status changes are collected as they arrive,
 * while the outbox, state and rows are read from the database when asked.
 */
#include "engine_rig.h"

namespace tamvio::data::sync::testing {

// A status synced 1500 ms after the epoch with no message gives idle@1500. The phase's numeric
// value indexes the names, so their order must follow the enum.
std::string statusText(const SyncStatus& status) {
  static const char* const names[] = {"idle", "syncing", "error", "offline"};
  std::string text = names[static_cast<int>(status.phase)];
  if (status.lastSync) text += "@" + std::to_string(core::toMillis(*status.lastSync) - ManualTimers::epochMillis);
  if (status.message) text += ":" + *status.message;
  return text;
}

// Index 3 on node b gives party-b-3 and op-party-b-3, so the same arguments name the same
// operation.
Json partyOp(int index, const std::string& node) {
  const std::string id = "party-" + node + "-" + std::to_string(index);
  return local::SyncOp{"op-" + id, "party", id, "create", Json{{"name", "Party " + std::to_string(index)}},
                       stamp(2000 + index, 0, node), std::string("user-2")}
      .toJson();
}

// With six entries, cursor 4 and limit 3, the page holds entries 4 and 5, next_cursor is 6 and
// has_more is false. A cursor past the end is cut to the log's size and gives an empty page.
Json pageOf(const std::vector<Json>& log, const PullCall& call) {
  const std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(call.cursor), log.size());
  const std::size_t to = std::min(from + static_cast<std::size_t>(call.limit), log.size());
  Json ops = Json::array();
  for (std::size_t i = from; i < to; ++i) ops.push_back(log[i]);
  return Json{{"ops", ops}, {"next_cursor", to}, {"has_more", to < log.size()}};
}

Rig::Rig(bool canWrite, std::string path) : database(std::move(path)) {
  engine = std::make_unique<SyncEngine>(database, server, "biz-1", "dev-1", canWrite, clock, SyncHooks{timers, {}});
  // The listener captures this, so the Rig must stay at its address while the engine can report.
  engine->listen([this](const SyncStatus& status) { statuses.push_back(statusText(status)); });
}

void Rig::recordParty(const std::string& id, std::int64_t millis) {
  store.record(local::SyncOp{id, "party", id, "create", Json{{"name", "Name " + id}}, stamp(millis), "user-1"});
}

std::string Rig::outbox() {
  sql::Statement select(database.connection(), "SELECT op_id FROM outbox ORDER BY seq");
  std::string ids;
  while (select.step()) ids += (ids.empty() ? "" : " ") + select.text(0);
  return ids;
}

std::string Rig::state(const std::string& key) { return database.stateValue(key).value_or("(none)"); }

std::int64_t Rig::count(const std::string& sql) {
  sql::Statement select(database.connection(), sql);
  // -1 tells a query without rows from a count of zero.
  return select.step() ? select.integer(0) : -1;
}

std::string Rig::rows(const std::string& sql) {
  sql::Statement select(database.connection(), sql);
  std::string text;
  while (select.step()) {
    if (!text.empty()) text += "\n";
    for (int column = 0; column < select.columnCount(); ++column) {
      if (column) text += " | ";
      text += select.isNull(column) ? "NULL" : select.text(column);
    }
  }
  return text;
}

std::shared_ptr<Finished<void>> Rig::sync() { return watch(engine->syncNow()); }

void Rig::syncDone() {
  const auto end = sync();
  // The pass must have finished by the time sync returns; one still suspended fails here.
  ASSERT_TRUE(end->done);
  if (end->error) {
    try {
      std::rethrow_exception(end->error);
    } catch (const std::exception& failure) {
      FAIL() << "the pass failed: " << failure.what();
    }
  }
}

}  // namespace tamvio::data::sync::testing
