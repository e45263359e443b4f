#pragma once
// One device for engine tests: a business database in memory with its own
// local store, a hand-moved clock, a scripted server and the engine over
// them, with the statuses it emitted written down as text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../local/store/store_fixture.h"
#include "core/hlc.h"
#include "data/sync/sync_engine.h"
#include "sync_test_support.h"

namespace tamvio::data::sync::testing {

using local::testing::stamp;

// "syncing", "idle@<ms>", "offline@<ms>:<message>"; the time is the elapsed
// milliseconds of the manual clock when the status carries one.
std::string statusText(const SyncStatus& status);

// Operation objects for a pulled page: party creates named after their index.
Json partyOp(int index, const std::string& node = "b");

// A server log of operation objects, paged by cursor = index.
Json pageOf(const std::vector<Json>& log, const PullCall& call);

struct Rig {
  explicit Rig(bool canWrite = true, std::string path = ":memory:");

  local::AppDatabase database;
  local::LocalStore store{database, [] { return local::testing::fixedNow(); }};
  std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
  std::shared_ptr<ScriptedTransport> server = std::make_shared<ScriptedTransport>();
  std::shared_ptr<core::Hlc> clock = std::make_shared<core::Hlc>("a", core::fixedClock(core::fromMillis(1000)));
  std::vector<std::string> statuses;
  std::unique_ptr<SyncEngine> engine;

  // A party made on this device (applied and queued in the outbox).
  void recordParty(const std::string& id, std::int64_t millis = 1000);
  // The outbox's op ids in recording order, joined by spaces.
  std::string outbox();
  std::string state(const std::string& key);
  std::int64_t count(const std::string& sql);
  std::string rows(const std::string& sql);

  // Starts syncNow; the record of its end (done at once unless the server holds a call).
  std::shared_ptr<Finished<void>> sync();
  // syncNow that must end at once without an exception.
  void syncDone();
};

}  // namespace tamvio::data::sync::testing
