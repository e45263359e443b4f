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
//
// A subscriber may pace its runs: with `later`, a change only marks the
// result stale and the run waits for the task `later` was given (after the
// commit's caller has shown its reply), however many changes came; with
// `watched`, a change while nobody looks only marks the result stale, and
// `Subscription::catchUp` runs it once when somebody looks again.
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

// Runs a task after the one under way (on the event loop).
using Later = std::function<void(std::function<void()>)>;

// How a subscriber wants its runs after a change; all empty: at once.
struct Pacing {
  Later later;                    // empty: inside the commit
  std::function<bool()> watched;  // empty: always; false: the run waits for catchUp
  // With an owner (whatever the computation reads), nothing runs late once it is gone.
  std::weak_ptr<const void> owner{};
  bool owned = false;

  bool ownerGone() const { return owned && owner.expired(); }
};

// What a subscription can be asked to do again.
struct Stale {
  virtual ~Stale() = default;
  // Runs once now when a change came since the last run; nothing otherwise.
  virtual void catchUp() = 0;
  bool stale = false;
};

// Stays subscribed while it lives; destroying or cancelling it unsubscribes.
// Safe to outlive the database.
class Subscription {
public:
  Subscription() = default;
  // `disposed` is set on cancelling, so that a run already under way
  // delivers nothing more.
  Subscription(std::weak_ptr<local::ChangeHub> hub, std::uint64_t id, std::shared_ptr<bool> disposed = {},
               std::shared_ptr<Stale> runs = {})
      : hub_(std::move(hub)), id_(id), disposed_(std::move(disposed)), runs_(std::move(runs)) {}
  ~Subscription() { cancel(); }
  Subscription(Subscription&& other) noexcept
      : hub_(std::move(other.hub_)), id_(std::exchange(other.id_, 0)), disposed_(std::move(other.disposed_)),
        runs_(std::move(other.runs_)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      hub_ = std::move(other.hub_);
      id_ = std::exchange(other.id_, 0);
      disposed_ = std::move(other.disposed_);
      runs_ = std::move(other.runs_);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  void cancel() noexcept {
    if (disposed_) *disposed_ = true;
    runs_.reset();
    if (id_ == 0) return;
    if (const auto hub = hub_.lock()) hub->remove(id_);
    id_ = 0;
  }
  bool active() const { return id_ != 0 && !hub_.expired(); }
  // A change came that has not been run yet.
  bool stale() const { return runs_ && runs_->stale; }
  // The run a paced change still waits for, now; nothing when none waits.
  void catchUp() {
    const std::shared_ptr<Stale> runs = runs_;  // the run may cancel this subscription
    if (runs && runs->stale) runs->catchUp();
  }

private:
  std::weak_ptr<local::ChangeHub> hub_;
  std::uint64_t id_ = 0;
  std::shared_ptr<bool> disposed_;
  std::shared_ptr<Stale> runs_;
};

template <typename T>
class LiveQuery {
public:
  using Value = T;
  using OnValue = std::function<void(const T&)>;
  using OnError = std::function<void(std::exception_ptr)>;

  LiveQuery(local::AppDatabase& database, std::set<std::string> tables, std::function<T()> compute)
      : hub_(database.changes()), tables_(std::move(tables)), compute_(std::move(compute)) {}

  const std::set<std::string>& tables() const { return tables_; }

  // The same query whose next run gives `first` instead of computing: a
  // result read elsewhere (on another connection) that is known to be
  // current. The runs after it compute as ever.
  LiveQuery withFirst(T first) const {
    LiveQuery given = *this;
    given.compute_ = [held = std::make_shared<std::optional<T>>(std::move(first)), compute = compute_] {
      if (!*held) return compute();
      T value = std::move(**held);
      held->reset();
      return value;
    };
    return given;
  }

  // The first result is delivered before this returns. A failing computation
  // goes to onError; without one, a failing first computation throws here
  // (and nothing stays subscribed) and a failing later one is skipped, the
  // subscriber keeping its last result until the next change runs it again.
  // The first run is never paced.
  Subscription subscribe(OnValue onValue, OnError onError = {}, Pacing pacing = {}) const {
    auto emitter = std::make_shared<Emitter>(compute_, std::move(onValue), std::move(onError), std::move(pacing));
    // Subscribed before the first run, so that a change made by the first
    // delivery itself is not missed.
    const auto hub = hub_.lock();
    Subscription subscription;
    if (hub) {
      subscription = Subscription(hub,
                                  hub->add([tables = tables_, weak = std::weak_ptr<Emitter>(emitter)](
                                               const std::set<std::string>& changed) {
                                    if (!touches(tables, changed)) return;
                                    if (const auto held = weak.lock()) held->changed();
                                  }),
                                  emitter->disposed, emitter);
    }
    emitter->run(true);
    return subscription;
  }

private:
  struct Emitter : Stale, std::enable_shared_from_this<Emitter> {
    Emitter(std::function<T()> c, OnValue v, OnError e, Pacing p)
        : compute(std::move(c)), onValue(std::move(v)), onError(std::move(e)), pacing(std::move(p)) {}

    std::function<T()> compute;
    OnValue onValue;
    OnError onError;
    Pacing pacing;
    std::shared_ptr<bool> disposed = std::make_shared<bool>(false);
    bool running = false;
    bool again = false;
    bool scheduled = false;

    void changed() {
      stale = true;
      if (pacing.watched && !pacing.watched()) return;
      if (!pacing.later) {
        run(false);
        return;
      }
      if (scheduled) return;
      scheduled = true;
      pacing.later([weak = this->weak_from_this()] {
        const auto held = weak.lock();
        if (!held) return;
        held->scheduled = false;
        if (held->pacing.ownerGone()) return;
        if (held->pacing.watched && !held->pacing.watched()) return;  // waits for catchUp
        held->catchUp();
      });
    }

    void catchUp() override {
      if (stale && !pacing.ownerGone()) run(false);
    }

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
        stale = false;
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
