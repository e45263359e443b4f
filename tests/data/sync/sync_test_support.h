#pragma once
// Test doubles for the sync engine: a hand-moved clock that fires the
// engine's timers, a scripted server, a gate that holds a call until the test
// lets it go, and helpers that finish a coroutine and hand back its result or
// its exception.
#include <gtest/gtest.h>

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/moment.h"
#include "data/sync/sync_timers.h"
#include "data/sync/sync_transport.h"

namespace tamvio::data::sync::testing {

// The one Qt application object of the test program (event loops need it).
void ensureQtApplication();

// Timers on a clock that moves only when the test says so.
class ManualTimers : public SyncTimers {
public:
  // 2026-04-01T06:30:00Z at elapsed 0.
  static constexpr std::int64_t epochMillis = 1775025000000;

  std::unique_ptr<SyncTimer> timer(std::function<void()> fire) override;
  core::Moment now() override { return core::fromMillis(epochMillis + (frozenWall ? 0 : elapsed_)); }
  int jitterSeconds() override { return jitter; }

  // Moves the clock forward, firing every timer that falls due on the way, in
  // order of due time.
  void advance(std::chrono::milliseconds by);
  std::int64_t elapsed() const { return elapsed_; }
  // Timers that are started, with their due times (elapsed milliseconds).
  std::vector<std::int64_t> pendingDueTimes() const;

  int jitter = 0;
  // The wall clock stays at elapsed 0 while the timers move: devices that
  // moved their timers apart still stamp deletions alike.
  bool frozenWall = false;

private:
  struct Entry {
    std::function<void()> fire;
    std::optional<std::int64_t> due;
    std::int64_t interval = 0;
    bool repeating = false;
  };
  class Timer;

  std::map<int, Entry> entries_;
  int nextId_ = 1;
  std::int64_t elapsed_ = 0;
};

// Holds the coroutines that wait on it until open(); open stays open.
class Gate {
public:
  auto wait() {
    struct Awaiter {
      Gate& gate;
      bool await_ready() const noexcept { return gate.open_; }
      void await_suspend(std::coroutine_handle<> waiting) { gate.waiting_.push_back(waiting); }
      void await_resume() const noexcept {}
    };
    return Awaiter{*this};
  }
  void open() {
    open_ = true;
    auto waiting = std::move(waiting_);
    for (auto handle : waiting) handle.resume();
  }
  std::size_t waiting() const { return waiting_.size(); }

private:
  bool open_ = false;
  std::vector<std::coroutine_handle<>> waiting_;
};

struct PullCall {
  std::int64_t cursor = 0;
  int limit = 0;
  bool includeOwn = false;
};

// A server scripted by the test: answers come from the two functions (which
// may throw core::ApiException), and every call is recorded.
class ScriptedTransport : public SyncTransport {
public:
  std::function<Json(const Json& ops)> answerPush = acceptAll;
  std::function<Json(const PullCall& call)> answerPull = [](const PullCall&) {
    return Json{{"ops", Json::array()}, {"next_cursor", 0}, {"has_more", false}};
  };
  Gate* holdPush = nullptr;  // when set, calls wait for it before answering
  Gate* holdPull = nullptr;

  std::vector<Json> pushes;  // the ops lists sent
  std::vector<PullCall> pulls;
  std::vector<std::pair<std::string, std::string>> headers;  // tenant and device of every call

  QCoro::Task<Json> push(std::string tenant, std::string deviceId, Json ops) override;
  QCoro::Task<Json> pull(std::string tenant, std::string deviceId, std::int64_t cursor, int limit,
                         bool includeOwn) override;

  static Json acceptAll(const Json& ops);
};

// A coroutine's end, kept for the test.
template <typename T>
struct Finished {
  bool done = false;
  std::optional<T> value;
  std::exception_ptr error;
};
template <>
struct Finished<void> {
  bool done = false;
  std::exception_ptr error;
};

template <typename T>
QCoro::Task<void> keepEnd(QCoro::Task<T> task, std::shared_ptr<Finished<T>> end) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
    } else {
      end->value = co_await task;
    }
  } catch (...) {
    end->error = std::current_exception();
  }
  end->done = true;
}

// Starts watching the task's end; the returned record fills in when it ends.
template <typename T>
std::shared_ptr<Finished<T>> watch(QCoro::Task<T>&& task) {
  auto end = std::make_shared<Finished<T>>();
  keepEnd(std::move(task), end);
  return end;
}

// Runs the event loop until the record is done (at most `limit` of real time,
// so that a fault shows as a failure and not as a hang).
void runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

// The task's result, after running the event loop until it ends; rethrows its exception.
template <typename T>
T finish(QCoro::Task<T>&& task) {
  auto end = watch(std::move(task));
  if (!end->done) runUntil([&] { return end->done; });
  if (!end->done) throw std::runtime_error("the task did not end");
  if (end->error) std::rethrow_exception(end->error);
  if constexpr (!std::is_void_v<T>) return std::move(*end->value);
}

}  // namespace tamvio::data::sync::testing
