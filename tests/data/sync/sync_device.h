#pragma once
// One computer of a business in a convergence test: its own database file,
// the local store the repository would record through, its clock, hand-moved
// timers and a sync engine over some transport. It can be shut down
// mid-pass and opened again over the same file, as a restart does.
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "core/hlc.h"
#include "data/local/app_database.h"
#include "data/local/store/local_store.h"
#include "data/sync/sync_engine.h"
#include "sync_test_support.h"

namespace tamvio::data::sync::testing {

// A private folder under the system's temporary folder, removed at the end.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
  std::filesystem::path path_;
};

// A history's bills (with their edits, cancels and payments) as blocks, each
// to be made on one device; every third bill has no firm, the others belong
// to firm "f1" or "f2".
std::vector<std::vector<local::SyncOp>> billBlocks(const std::vector<local::SyncOp>& documents);

// The lines of one canonical dump missing from the other, a few of each, for failure messages.
std::string difference(const std::string& expected, const std::string& actual);

class SyncDevice {
public:
  // `clockAheadMillis`: how far this computer's wall clock runs ahead of the others'.
  SyncDevice(std::string path, std::string businessId, std::string deviceId, std::string node,
             std::shared_ptr<SyncTransport> transport, bool canWrite = true, std::int64_t clockAheadMillis = 0);
  ~SyncDevice();

  // Database, store, a clock started from the wall clock, and the engine over
  // the file (the engine is not started), as the program opens a business.
  void open();
  // What closing the business does: dispose the engine, let it go, close the file.
  void shutDown();
  bool isOpen() const { return engine_ != nullptr; }

  void record(local::SyncOp op);
  // An own change stamped by this computer's clock, recorded as the
  // repository records it; the record as the outbox holds it.
  local::SyncOp make(const std::string& entity, const std::string& id, const std::string& opType,
                     local::Json payload);
  // The same, as other clients record it: the record names the version it
  // was made on ("base_version") but not the record, here as it is sent.
  local::SyncOp makeWithoutBaseRecord(const std::string& entity, const std::string& id, const std::string& opType,
                                      local::Json payload);
  // The status and version of a row of a versioned table, or of a goods
  // document by its records; none when it lacks it.
  std::optional<std::pair<std::string, std::int64_t>> stateOf(const std::string& table, const std::string& id);
  // syncNow; the record of its end.
  std::shared_ptr<Finished<void>> sync();
  // syncNow run to its end on the event loop; false when the pass failed.
  bool syncToEnd();

  bool has(const std::string& entity, const std::string& id);
  std::int64_t count(const std::string& sql);
  std::string dump();
  std::size_t outboxSize();

  local::AppDatabase& database() { return *database_; }
  SyncEngine& engine() { return *engine_; }
  ManualTimers& timers() { return *timers_; }
  core::Hlc& clock() { return *clock_; }
  // The person the records made here name (the server takes only a person who works on the device).
  void setUserId(std::optional<std::string> userId) { userId_ = std::move(userId); }

private:
  std::string path_;
  std::string businessId_;
  std::string deviceId_;
  bool canWrite_;
  std::string node_;
  std::int64_t clockAhead_;
  std::int64_t made_ = 0;
  std::optional<std::string> userId_;
  std::shared_ptr<SyncTransport> transport_;
  std::shared_ptr<core::Hlc> clock_;
  std::shared_ptr<ManualTimers> timers_ = frozenTimers();
  static std::shared_ptr<ManualTimers> frozenTimers();
  std::unique_ptr<local::AppDatabase> database_;
  std::unique_ptr<local::LocalStore> store_;
  std::unique_ptr<SyncEngine> engine_;
};

}  // namespace tamvio::data::sync::testing
