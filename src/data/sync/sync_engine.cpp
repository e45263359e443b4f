#include "data/sync/sync_engine.h"

#include <coroutine>
#include <optional>
#include <set>
#include <utility>

#include "core/api_exception.h"

namespace tamvio::data::sync {

namespace {

// Thrown where a pass resumes after dispose(): unwinds it without another
// touch of the database or of the engine.
struct PassCancelled {};

// A push round in which the server settled none of the rows it was sent:
// sending the same batch again would go on without end.
class PushStalled : public std::runtime_error {
public:
  PushStalled() : std::runtime_error("The server did not confirm the changes sent.") {}
};

constexpr const char* unexpectedFailureMessage = "Something went wrong while syncing.";

void resumeCheck(const bool& disposed) {
  if (disposed) throw PassCancelled{};
}

// One pull request that holds the transport itself, so that it may outlive
// the pass that asked for it: a page fetched ahead is dropped, still in
// flight, when the page before it fails or the engine is disposed of.
QCoro::Task<Json> pullPage(std::shared_ptr<SyncTransport> transport, std::string tenant, std::string deviceId,
                           std::int64_t cursor, bool includeOwn) {
  co_return co_await transport->pull(std::move(tenant), std::move(deviceId), cursor, SyncEngine::pullPageSize,
                                     includeOwn);
}

}  // namespace

// Holds a new pass at its start until it is registered as the running pass,
// so that a trigger from inside the pass (a status listener) joins it; also
// holds the passes asked for while a PassHold lives.
// Awaited through a small handle: the coroutine library copies what it awaits.
class SyncEngine::StartSignal {
public:
  auto wait() {
    struct Awaiter {
      StartSignal& signal;
      bool await_ready() const noexcept { return signal.released_; }
      void await_suspend(std::coroutine_handle<> waiting) { signal.waiting_.push_back(waiting); }
      void await_resume() const noexcept {}
    };
    return Awaiter{*this};
  }

  void release() {
    released_ = true;
    for (auto waiting : std::exchange(waiting_, {})) waiting.resume();
  }

private:
  bool released_ = false;
  std::vector<std::coroutine_handle<>> waiting_;
};

SyncEngine::SyncEngine(local::AppDatabase& database, std::shared_ptr<SyncTransport> transport, std::string businessId,
                       std::string deviceId, bool canWrite, std::shared_ptr<core::Hlc> clock, SyncHooks hooks)
    : transport_(std::move(transport)),
      businessId_(std::move(businessId)),
      deviceId_(std::move(deviceId)),
      canWrite_(canWrite),
      clock_(std::move(clock)),
      timers_(hooks.timers ? hooks.timers : std::make_shared<QtSyncTimers>()),
      hooks_(std::move(hooks)),
      book_(database, businessId_, [timers = timers_] { return timers->now(); }),
      changes_(database.changes()) {
  debounceTimer_ = timers_->timer([this] { trigger(); });
  minuteTimer_ = timers_->timer([this] { trigger(); });
  retryTimer_ = timers_->timer([this] { trigger(); });
  // The clock starts above every stamp the file holds, so it never goes back across a restart.
  if (const std::optional<std::string> highest = book_.highestStamp(); clock_ && highest) clock_->resume(*highest);
}

SyncEngine::~SyncEngine() { dispose(); }

void SyncEngine::start() {
  const std::shared_ptr<Life> life = life_;
  if (life->disposed) return;
  trigger();
  // The first pass may have ended already, and a status listener may have disposed the engine.
  if (life->disposed) return;
  // The hub reports committed changes only, so there is no first emission of
  // the rows already present to skip.
  if (const auto hub = changes_.lock()) {
    outboxWatch_ = hub->add([this, life](const std::set<std::string>& tables) {
      if (life->disposed || tables.count("outbox") == 0) return;
      debounceTimer_->start(debounceDelay, false);  // a burst of changes: one pass after the last
    });
  }
  minuteTimer_->start(minuteDelay, true);
}

bool SyncEngine::passRunning() const { return running_ && !running_->isReady(); }

QCoro::Task<void> SyncEngine::syncNow() {
  const std::shared_ptr<Life> life = life_;
  while (!life->disposed && held_) {
    const std::shared_ptr<StartSignal> held = held_;
    co_await held->wait();
  }
  if (life->disposed) co_return;  // `this` may be gone once disposed
  std::shared_ptr<QCoro::Task<void>> pass = running_;
  if (!passRunning()) {
    auto start = std::make_shared<StartSignal>();
    pass = std::make_shared<QCoro::Task<void>>(runPass(start));
    running_ = pass;
    start->release();  // may run the whole pass; `this` is not used after it
  }
  co_await *pass;
}

QCoro::Task<void> SyncEngine::trigger() {
  const auto report = hooks_.unexpectedError;
  try {
    co_await syncNow();
  } catch (...) {
    if (report) report(std::current_exception());
  }
}

// One pass: the status "syncing", the push (when this device may write),
// then the pull; then "idle" with the time, or the failure's status and a
// retry. A server failure ends the pass quietly; any other failure is
// rethrown to the pass's awaiters after its status and retry are set.
QCoro::Task<void> SyncEngine::runPass(std::shared_ptr<StartSignal> start) {
  const std::shared_ptr<Life> life = life_;
  co_await start->wait();
  if (life->disposed) co_return;
  publish(SyncStatus{SyncPhase::syncing, status_.lastSync, std::nullopt});
  if (life->disposed) co_return;

  enum class Outcome { done, cancelled, offline, serverError, unexpected };
  Outcome outcome = Outcome::done;
  std::string message;
  std::exception_ptr unexpected;
  try {
    if (canWrite_) co_await pushAll(life);
    co_await pullAll(life);
  } catch (const PassCancelled&) {
    outcome = Outcome::cancelled;
  } catch (const core::ApiException& failure) {
    outcome = failure.status() == 0 ? Outcome::offline : Outcome::serverError;
    message = failure.message();
  } catch (const PushStalled& failure) {
    outcome = Outcome::serverError;
    message = failure.what();
  } catch (...) {
    outcome = Outcome::unexpected;
    unexpected = std::current_exception();
  }
  if (outcome == Outcome::cancelled || life->disposed) co_return;

  switch (outcome) {
    case Outcome::done:
      failures_ = 0;
      publish(SyncStatus{SyncPhase::idle, timers_->now(), std::nullopt});
      break;
    case Outcome::offline:
      passFailed(SyncPhase::offline, std::move(message));
      break;
    case Outcome::serverError:
      passFailed(SyncPhase::error, std::move(message));
      break;
    case Outcome::unexpected:
      passFailed(SyncPhase::error, unexpectedFailureMessage);
      break;
    case Outcome::cancelled:
      break;
  }
  if (unexpected) std::rethrow_exception(unexpected);
}

// Batches of the oldest outbox rows until the outbox is empty. A batch whose
// reply settles none of its rows ends the round as a failed pass.
QCoro::Task<void> SyncEngine::pushAll(std::shared_ptr<Life> life) {
  const std::shared_ptr<SyncTransport> transport = transport_;
  while (true) {
    const std::vector<local::SyncOp> batch = book_.outboxBatch(pushBatchSize);
    if (batch.empty()) co_return;
    Json ops = Json::array();
    for (const local::SyncOp& op : batch) ops.push_back(op.toJson());
    const Json results = co_await transport->push(businessId_, deviceId_, std::move(ops));
    resumeCheck(life->disposed);
    if (book_.settle(batch, results) == 0) throw PushStalled();
  }
}

// Pages after the stored cursor while the server has more. A change of the
// firm scope restarts at cursor 0 (asking for own operations too) without
// applying that reply. While a page is applied the next one is already asked
// for: one page ahead, never more. Each page commits with its cursor, in
// order; when a page fails, the one fetched after it is dropped unapplied.
QCoro::Task<void> SyncEngine::pullAll(std::shared_ptr<Life> life) {
  const std::shared_ptr<SyncTransport> transport = transport_;
  std::int64_t cursor = book_.pullCursor();
  const bool waitingForRestore = book_.waitingForRestoreSync();
  bool reread = false;
  const auto request = [&](std::int64_t from) {
    reread = book_.rereadDue();
    return pullPage(transport, businessId_, deviceId_, from, waitingForRestore || reread);
  };
  std::optional<QCoro::Task<Json>> ahead;
  while (true) {
    if (!ahead) ahead.emplace(request(cursor));
    Json reply = co_await *ahead;
    ahead.reset();
    resumeCheck(life->disposed);
    if (!reply.is_object()) throw core::FormatError("pull reply: not an object");
    const auto scope = reply.find("firm_scope");
    if (scope != reply.end() && book_.changeFirmScope(*scope)) {
      cursor = 0;
      continue;
    }
    const auto ops = reply.find("ops");
    if (ops == reply.end() || !ops->is_array()) throw core::FormatError("pull reply: \"ops\" is not a list");
    const auto next = reply.find("next_cursor");
    if (next == reply.end() || !next->is_number_integer()) {
      throw core::FormatError("pull reply: \"next_cursor\" is not an integer");
    }
    const std::int64_t nextCursor = next->get<std::int64_t>();
    const auto hasMore = reply.find("has_more");
    const bool more = hasMore != reply.end() && *hasMore == Json(true);
    // A server that says there is more without moving on would hold the pass for ever.
    if (more && nextCursor <= cursor) throw core::FormatError("pull reply: \"next_cursor\" does not advance");
    if (more) ahead.emplace(request(nextCursor));
    book_.applyPage(std::move(*ops), nextCursor, clock_.get());
    if (!more) break;
    cursor = nextCursor;
  }
  book_.finishPull(waitingForRestore, reread, canWrite_);
}

void SyncEngine::publish(SyncStatus status) {
  status_ = status;
  if (life_->disposed) return;
  // A listener may stop listening, add another or dispose the engine.
  const std::shared_ptr<Life> life = life_;
  const auto listeners = listeners_;
  for (const auto& [handle, listener] : listeners) {
    if (life->disposed) return;
    listener(status);
  }
}

void SyncEngine::passFailed(SyncPhase phase, std::string message) {
  ++failures_;
  const std::shared_ptr<Life> life = life_;
  publish(SyncStatus{phase, status_.lastSync, std::move(message)});
  if (life->disposed) return;
  scheduleRetry();
}

void SyncEngine::scheduleRetry() {
  retryTimer_->stop();
  retryTimer_->start(backOff(failures_) + std::chrono::seconds(timers_->jitterSeconds()), false);
}

QCoro::Task<std::vector<std::string>> SyncEngine::retryAll(std::vector<std::string> opIds) {
  if (life_->disposed) co_return std::vector<std::string>{};
  std::vector<std::string> moved = book_.moveBack(opIds);
  if (!moved.empty()) co_await syncNow();
  co_return moved;
}

QCoro::Task<bool> SyncEngine::retry(std::string opId) {
  std::vector<std::string> ids;  // no braced list here: GCC 12 mishandles one in a coroutine's call
  ids.push_back(std::move(opId));
  const std::vector<std::string> moved = co_await retryAll(std::move(ids));
  co_return !moved.empty();
}

QCoro::Task<PassHold> SyncEngine::holdPasses() {
  const std::shared_ptr<Life> life = life_;
  while (!life->disposed && held_) {
    const std::shared_ptr<StartSignal> held = held_;
    co_await held->wait();
  }
  auto signal = std::make_shared<StartSignal>();
  if (!life->disposed) held_ = signal;
  while (!life->disposed && passRunning()) {
    const std::shared_ptr<QCoro::Task<void>> pass = running_;
    try {
      co_await *pass;
    } catch (...) {
      // The pass's own awaiters and its status report its failure.
    }
  }
  co_return PassHold([this, life, signal] {
    if (!life->disposed && held_ == signal) held_.reset();
    signal->release();
  });
}

void SyncEngine::dispose() {
  if (life_->disposed) return;
  life_->disposed = true;
  debounceTimer_->stop();
  minuteTimer_->stop();
  retryTimer_->stop();
  if (const auto hub = changes_.lock(); hub && outboxWatch_ != 0) hub->remove(outboxWatch_);
  outboxWatch_ = 0;
  listeners_.clear();
}

int SyncEngine::listen(StatusListener listener) {
  const int handle = nextListener_++;
  if (!life_->disposed) listeners_.emplace(handle, std::move(listener));
  return handle;
}

void SyncEngine::stopListening(int handle) { listeners_.erase(handle); }

}  // namespace tamvio::data::sync
