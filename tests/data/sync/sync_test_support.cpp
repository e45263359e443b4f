/*
 * Lets sync tests control time and the server by hand: timers fire only when a test advances them,
 * and a transport records each request and answers from functions the test supplies. ManualTimers
 * owns the entries and a Timer refers to its own by id, so ManualTimers must outlive its timers. A
 * held request is recorded before it waits, so a test can inspect it while no answer exists yet.
 */
#include "sync_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace tamvio::data::sync::testing {

void ensureQtApplication() {
  // Qt allows one application object per process. The arguments are static because Qt keeps
  // referring to them.
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "sync_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
}

class ManualTimers::Timer : public SyncTimer {
public:
  Timer(ManualTimers& owner, int id) : owner_(owner), id_(id) {}
  ~Timer() override { owner_.entries_.erase(id_); }

  void start(std::chrono::milliseconds delay, bool repeating) override {
    Entry& entry = owner_.entries_.at(id_);
    entry.due = owner_.elapsed_ + delay.count();
    entry.interval = delay.count();
    entry.repeating = repeating;
  }
  void stop() override { owner_.entries_.at(id_).due.reset(); }

private:
  ManualTimers& owner_;
  int id_;
};

std::unique_ptr<SyncTimer> ManualTimers::timer(std::function<void()> fire) {
  const int id = nextId_++;
  entries_.emplace(id, Entry{std::move(fire), std::nullopt, 0, false});
  return std::make_unique<Timer>(*this, id);
}

// Fires due timers in time order, including those due exactly at the target. A timer repeating
// every 5000 ms, advanced by 12000, fires at 5000 and 10000 and is next due at 15000. A repeating
// interval must be above zero, or the loop never ends.
void ManualTimers::advance(std::chrono::milliseconds by) {
  const std::int64_t target = elapsed_ + by.count();
  while (true) {
    int next = 0;
    std::int64_t due = target + 1;
    for (const auto& [id, entry] : entries_) {
      if (entry.due && *entry.due < due) {
        due = *entry.due;
        next = id;
      }
    }
    if (next == 0) break;
    elapsed_ = due;
    Entry& entry = entries_.at(next);
    // The entry is updated before the callback runs, so a start or stop made inside it is not
    // overwritten.
    if (entry.repeating) {
      entry.due = due + entry.interval;
    } else {
      entry.due.reset();
    }
    const auto fire = entry.fire;  // the callback may destroy its timer
    fire();
  }
  elapsed_ = target;
}

std::vector<std::int64_t> ManualTimers::pendingDueTimes() const {
  std::vector<std::int64_t> due;
  for (const auto& [id, entry] : entries_) {
    if (entry.due) due.push_back(*entry.due);
  }
  std::sort(due.begin(), due.end());
  return due;
}

Json ScriptedTransport::acceptAll(const Json& ops) {
  Json results = Json::array();
  for (const Json& op : ops) results.push_back({{"op_id", op["op_id"]}, {"status", "ok"}});
  return results;
}

QCoro::Task<Json> ScriptedTransport::push(std::string tenant, std::string deviceId, Json ops) {
  pushes.push_back(ops);
  headers.emplace_back(tenant, deviceId);
  if (holdPush) co_await holdPush->wait();
  co_return answerPush(ops);
}

QCoro::Task<Json> ScriptedTransport::pull(std::string tenant, std::string deviceId, std::int64_t cursor, int limit,
                                          bool includeOwn) {
  const PullCall call{cursor, limit, includeOwn};
  pulls.push_back(call);
  headers.emplace_back(tenant, deviceId);
  if (holdPull) co_await holdPull->wait();
  co_return answerPull(call);
}

// Returns without a word when the limit passes, so callers must check the condition themselves.
void runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  ensureQtApplication();
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done() && elapsed.elapsed() < limit.count()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  }
}

}  // namespace tamvio::data::sync::testing
