#pragma once
// Keeps one open business's database in step with the server: pushes the
// device's own operation records from the outbox (batches of 100), keeps what
// the server refuses in sync_rejections, pulls the other devices' records page
// by page (500) after a stored cursor and applies them through its own local
// store, and narrows local documents to the firms the server lets this device
// see. Passes start at once, 1.5 s after the outbox last changed, every
// minute, after a back-off when a pass failed, and when asked.
//
// Invariants: at most one pass runs at a time (every trigger joins the
// running one); within a pass the push precedes the pull; a pushed reply, a
// pulled page with its cursor, a scope change and a move back are each one
// transaction. After dispose() (or destruction) the engine starts nothing and
// a running pass stops at its next resumption without touching the database
// again, so the owner may close the database right after disposing.
// One thread: the UI thread's event loop.
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/hlc.h"
#include "data/local/app_database.h"
#include "data/sync/sync_book.h"
#include "data/sync/sync_status.h"
#include "data/sync/sync_timers.h"
#include "data/sync/sync_transport.h"

namespace tamvio::data::sync {

// What the engine needs of its surroundings besides the books and the server.
struct SyncHooks {
  std::shared_ptr<SyncTimers> timers;  // empty: Qt timers, the system clock, Qt's random source
  // The application's handler of failures that no caller awaits: unexpected
  // failures of the passes that start(), the timers and the outbox watch began.
  std::function<void(std::exception_ptr)> unexpectedError;
};

// Keeps the engine from starting passes while it lives (SyncEngine::holdPasses).
class PassHold {
public:
  explicit PassHold(std::function<void()> release) : release_(std::move(release)) {}
  PassHold(PassHold&& other) noexcept : release_(std::exchange(other.release_, {})) {}
  PassHold& operator=(PassHold&&) = delete;
  PassHold(const PassHold&) = delete;
  ~PassHold() {
    if (release_) release_();
  }

private:
  std::function<void()> release_;
};

class SyncEngine {
public:
  static constexpr int pushBatchSize = 100;
  static constexpr int pullPageSize = 500;
  static constexpr std::chrono::milliseconds debounceDelay{1500};
  static constexpr std::chrono::milliseconds minuteDelay{60000};

  using StatusListener = std::function<void(const SyncStatus&)>;

  SyncEngine(local::AppDatabase& database, std::shared_ptr<SyncTransport> transport, std::string businessId,
             std::string deviceId, bool canWrite, std::shared_ptr<core::Hlc> clock = nullptr, SyncHooks hooks = {});
  ~SyncEngine();
  SyncEngine(const SyncEngine&) = delete;
  SyncEngine& operator=(const SyncEngine&) = delete;

  // A pass at once (not awaited), the outbox watch (the database's change
  // hub: every committed change of the outbox) and the minute timer.
  void start();
  // Completes when the pass ends: the running one when there is one, else a
  // new one. A failure of the server ends the pass with an error or offline
  // status, not with an exception; any other failure (a malformed reply, the
  // database) also sets the error status and a retry, and is rethrown here.
  QCoro::Task<void> syncNow();
  // Moves the given refused operations back into the outbox and, when any
  // moved, waits for a pass. Returns the ids moved.
  QCoro::Task<std::vector<std::string>> retryAll(std::vector<std::string> opIds);
  QCoro::Task<bool> retry(std::string opId);
  // Completes when no pass runs (a running one has ended) and keeps new
  // passes from starting until the hold is dropped; passes asked for meanwhile
  // wait and then run. For a restore, which replaces the books and their
  // cursor: a page pulled before it must not land after it. One hold at a time
  // (a second waits for the first).
  QCoro::Task<PassHold> holdPasses();
  // Stops the timers and the outbox watch and closes the status stream.
  void dispose();

  const SyncStatus& status() const { return status_; }
  // Statuses emitted from now on (none after dispose). Returns a handle.
  int listen(StatusListener listener);
  void stopListening(int handle);

private:
  struct Life {
    bool disposed = false;
  };
  class StartSignal;

  QCoro::Task<void> runPass(std::shared_ptr<StartSignal> start);
  QCoro::Task<void> trigger();
  QCoro::Task<void> pushAll(std::shared_ptr<Life> life);
  QCoro::Task<void> pullAll(std::shared_ptr<Life> life);
  void publish(SyncStatus status);
  void passFailed(SyncPhase phase, std::string message);
  void scheduleRetry();
  bool passRunning() const;

  std::shared_ptr<SyncTransport> transport_;
  std::string businessId_;
  std::string deviceId_;
  bool canWrite_;
  std::shared_ptr<core::Hlc> clock_;
  std::shared_ptr<SyncTimers> timers_;
  SyncHooks hooks_;
  SyncBook book_;

  SyncStatus status_;
  std::map<int, StatusListener> listeners_;
  int nextListener_ = 1;
  std::shared_ptr<QCoro::Task<void>> running_;
  std::shared_ptr<StartSignal> held_;  // set while a PassHold lives
  std::unique_ptr<SyncTimer> debounceTimer_;
  std::unique_ptr<SyncTimer> minuteTimer_;
  std::unique_ptr<SyncTimer> retryTimer_;
  std::weak_ptr<local::ChangeHub> changes_;
  std::uint64_t outboxWatch_ = 0;  // 0: not watching
  int failures_ = 0;
  std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

}  // namespace tamvio::data::sync
