#pragma once
// Live views over one business database. A `LiveQuery<T>` is the set of
// tables a read looks at and the function that computes its result; each
// subscriber gets the result at once and again after every committed
// transaction that changed one of those tables (never after a rollback, never
// for other tables). Everything runs synchronously on the one thread: the new
// result is delivered from inside the commit that caused it. Runs of one
// subscription never overlap: a change that arrives while a result is being
// computed or delivered (a listener that writes) makes one more run after it,
// however many changes came, and a result computed while a newer change
// arrived is dropped in favour of the next run (the last one wins).
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "data/local/app_database.h"

namespace tamvio::data::repositories {

// Stays subscribed while it lives; destroying or cancelling it unsubscribes.
// Safe to outlive the database.
class Subscription {
public:
  Subscription() = default;
  // `disposed` is set on cancelling, so that a run already under way
  // delivers nothing more.
  Subscription(std::weak_ptr<local::ChangeHub> hub, std::uint64_t id, std::shared_ptr<bool> disposed = {})
      : hub_(std::move(hub)), id_(id), disposed_(std::move(disposed)) {}
  ~Subscription() { cancel(); }
  Subscription(Subscription&& other) noexcept
      : hub_(std::move(other.hub_)), id_(std::exchange(other.id_, 0)), disposed_(std::move(other.disposed_)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      hub_ = std::move(other.hub_);
      id_ = std::exchange(other.id_, 0);
      disposed_ = std::move(other.disposed_);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  void cancel() noexcept {
    if (disposed_) *disposed_ = true;
    if (id_ == 0) return;
    if (const auto hub = hub_.lock()) hub->remove(id_);
    id_ = 0;
  }
  bool active() const { return id_ != 0 && !hub_.expired(); }

private:
  std::weak_ptr<local::ChangeHub> hub_;
  std::uint64_t id_ = 0;
  std::shared_ptr<bool> disposed_;
};

template <typename T>
class LiveQuery {
public:
  using OnValue = std::function<void(const T&)>;
  using OnError = std::function<void(std::exception_ptr)>;

  LiveQuery(local::AppDatabase& database, std::set<std::string> tables, std::function<T()> compute)
      : hub_(database.changes()), tables_(std::move(tables)), compute_(std::move(compute)) {}

  const std::set<std::string>& tables() const { return tables_; }

  // The first result is delivered before this returns. A failing computation
  // goes to onError; without one, a failing first computation throws here
  // (and nothing stays subscribed) and a failing later one is skipped, the
  // subscriber keeping its last result until the next change runs it again.
  Subscription subscribe(OnValue onValue, OnError onError = {}) const {
    auto emitter = std::make_shared<Emitter>(compute_, std::move(onValue), std::move(onError));
    // Subscribed before the first run, so that a change made by the first
    // delivery itself is not missed.
    const auto hub = hub_.lock();
    Subscription subscription;
    if (hub) {
      subscription = Subscription(hub,
                                  hub->add([tables = tables_, emitter](const std::set<std::string>& changed) {
                                    if (touches(tables, changed)) emitter->run(false);
                                  }),
                                  emitter->disposed);
    }
    emitter->run(true);
    return subscription;
  }

private:
  struct Emitter {
    Emitter(std::function<T()> c, OnValue v, OnError e)
        : compute(std::move(c)), onValue(std::move(v)), onError(std::move(e)) {}

    std::function<T()> compute;
    OnValue onValue;
    OnError onError;
    std::shared_ptr<bool> disposed = std::make_shared<bool>(false);
    bool running = false;
    bool again = false;

    void run(bool first) {
      if (running) {
        again = true;  // picked up by the run under way
        return;
      }
      running = true;
      struct Done {
        bool& running;
        ~Done() { running = false; }
      } done{running};
      do {
        again = false;
        if (*disposed) return;
        runOnce(first);
        first = false;
      } while (again);
    }

    void runOnce(bool first) {
      std::optional<T> value;
      try {
        value.emplace(compute());
      } catch (...) {
        if (*disposed) return;
        if (onError) {
          onError(std::current_exception());
        } else if (first) {
          throw;
        }
        return;
      }
      // A newer change came while computing: the next run's result replaces
      // this one. The first result is always delivered.
      if (*disposed || (again && !first)) return;
      onValue(*value);
    }
  };

  static bool touches(const std::set<std::string>& tables, const std::set<std::string>& changed) {
    for (const std::string& table : changed) {
      if (tables.count(table) > 0) return true;
    }
    return false;
  }

  std::weak_ptr<local::ChangeHub> hub_;
  std::set<std::string> tables_;
  std::function<T()> compute_;
};

}  // namespace tamvio::data::repositories
