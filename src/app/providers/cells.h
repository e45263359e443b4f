#pragma once
// The few building blocks of the provider graph. The graph itself is written
// out by hand (see app_scope.h and business_scope.h): these only hold a value,
// tell who listens when it changes, and re-run a live query when its inputs
// change. One thread; listeners are told synchronously.
//
// - Notice: a list of listeners; a Listening handle stops listening when it goes.
// - Cell<T>: a value that tells its listeners when it is set to a different one
//   (by ==; objects without value equality are held by shared_ptr, so that
//   only the same object counts as equal).
// - AsyncValue<T>: loading, a value or a failure; the latest value stays while
//   it loads again or fails.
// - LiveView<T>: the latest result of a live query, made again whenever one of
//   the inputs it watches changes (the old subscription is cancelled first).
//   Nobody listening, a change only marks it stale: it runs again once when
//   it is read or listened to again. Given `later`, a change's run waits for
//   the event loop, so that the change's own caller answers first.
// - Family<K, V>: one shared view per key while somebody holds it.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/repositories/live_query.h"

namespace tamvio::app {

class Notice;

// Listens while it lives.
class Listening {
public:
  Listening() = default;
  Listening(std::weak_ptr<std::map<std::uint64_t, std::function<void()>>> listeners, std::uint64_t id)
      : listeners_(std::move(listeners)), id_(id) {}
  ~Listening() { stop(); }
  Listening(Listening&& other) noexcept
      : listeners_(std::move(other.listeners_)), id_(std::exchange(other.id_, 0)), paused_(std::move(other.paused_)) {}
  Listening& operator=(Listening&& other) noexcept {
    if (this != &other) {
      stop();
      listeners_ = std::move(other.listeners_);
      id_ = std::exchange(other.id_, 0);
      paused_ = std::move(other.paused_);
    }
    return *this;
  }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

  void stop() noexcept {
    if (id_ == 0) return;
    if (auto listeners = listeners_.lock()) listeners->erase(id_);
    id_ = 0;
    paused_ = {};
  }
  // Stops listening for now, keeping the listener to resume with.
  void pause() {
    if (id_ == 0 || paused_) return;
    const auto listeners = listeners_.lock();
    if (!listeners) return;
    const auto found = listeners->find(id_);
    if (found == listeners->end()) return;
    paused_ = std::move(found->second);
    listeners->erase(found);
  }
  // Listens again; false when the notice is gone (or it was not paused).
  bool resume() {
    if (!paused_) return false;
    const auto listeners = listeners_.lock();
    if (!listeners) return false;
    listeners->emplace(id_, std::move(paused_));
    paused_ = {};
    return true;
  }

private:
  std::weak_ptr<std::map<std::uint64_t, std::function<void()>>> listeners_;
  std::uint64_t id_ = 0;
  std::function<void()> paused_;
};

class Notice {
public:
  [[nodiscard]] Listening listen(std::function<void()> listener) {
    const std::uint64_t id = ++nextId_;
    listeners_->emplace(id, std::move(listener));
    return Listening(listeners_, id);
  }
  bool empty() const { return listeners_->empty(); }
  // A listener removed meanwhile is not told; one added meanwhile waits for the next time.
  void tell() const {
    std::vector<std::uint64_t> ids;
    ids.reserve(listeners_->size());
    for (const auto& entry : *listeners_) ids.push_back(entry.first);
    const auto keep = listeners_;  // a listener may destroy this notice's owner
    for (const std::uint64_t id : ids) {
      const auto found = keep->find(id);
      if (found == keep->end()) continue;
      auto listener = found->second;
      listener();
    }
  }

private:
  std::shared_ptr<std::map<std::uint64_t, std::function<void()>>> listeners_ =
      std::make_shared<std::map<std::uint64_t, std::function<void()>>>();
  std::uint64_t nextId_ = 0;
};

template <typename T>
class Cell {
public:
  Cell() = default;
  explicit Cell(T value) : value_(std::move(value)) {}

  const T& get() const { return value_; }
  // Tells the listeners only when the value differs.
  void set(T value) {
    if (value == value_) return;
    value_ = std::move(value);
    changed.tell();
  }

  Notice changed;

private:
  T value_{};
};

template <typename T>
class AsyncValue {
public:
  bool loading() const { return loading_; }
  // Completed at least once.
  bool hasValue() const { return value_.has_value(); }
  const std::optional<T>& value() const { return value_; }
  std::exception_ptr error() const { return error_; }

  // The value; the held failure is thrown, and std::logic_error while none came yet.
  const T& require() const {
    if (error_) std::rethrow_exception(error_);
    if (!value_) throw std::logic_error("Not loaded yet.");
    return *value_;
  }

  void setLoading() {
    loading_ = true;
    error_ = nullptr;
  }
  void setValue(T value) {
    value_ = std::move(value);
    loading_ = false;
    error_ = nullptr;
  }
  void setError(std::exception_ptr error) {
    loading_ = false;
    error_ = std::move(error);
  }

private:
  std::optional<T> value_;
  std::exception_ptr error_;
  bool loading_ = true;
};

template <typename T>
class LiveView {
public:
  // `make` reads the current inputs and gives the query; a failure to make it
  // (no business, a bad key) is held like a failing run.
  // `pacing`: its `later` and owner; whether anybody watches is the view's own.
  explicit LiveView(std::function<data::repositories::LiveQuery<T>()> make, std::vector<Notice*> inputs = {},
                    data::repositories::Pacing pacing = {})
      : make_(std::move(make)), pacing_(std::move(pacing)) {
    pacing_.watched = [this] { return !changed.empty(); };
    for (Notice* input : inputs) listenings_.push_back(input->listen([this] { rebuild(); }));
    rebuild();
  }
  LiveView(const LiveView&) = delete;
  LiveView& operator=(const LiveView&) = delete;

  // Runs first what a change while nobody listened left waiting.
  const AsyncValue<T>& value() const {
    subscription_.catchUp();
    return value_;
  }
  // A change came that has not been run yet (paused, or waiting for the event loop).
  bool stale() const { return subscription_.stale(); }

  // Built once plus once per change of an input: for tests of the rebuild rules.
  int builds() const { return builds_; }

  void rebuild() {
    subscription_.cancel();
    ++builds_;
    value_.setLoading();
    try {
      const auto query = make_();
      subscription_ = query.subscribe(
          [this](const T& value) {
            value_.setValue(value);
            changed.tell();
          },
          [this](std::exception_ptr error) {
            value_.setError(std::move(error));
            changed.tell();
          },
          pacing_);
    } catch (...) {
      value_.setError(std::current_exception());
      changed.tell();
    }
  }

  Notice changed;

private:
  std::function<data::repositories::LiveQuery<T>()> make_;
  data::repositories::Pacing pacing_;
  std::vector<Listening> listenings_;
  mutable data::repositories::Subscription subscription_;
  AsyncValue<T> value_;
  int builds_ = 0;
};

template <typename Key, typename View>
class Family {
public:
  using Make = std::function<std::shared_ptr<View>(const Key&)>;
  explicit Family(Make make) : make_(std::move(make)) {}

  // Equal keys share one view while somebody holds it.
  std::shared_ptr<View> operator()(const Key& key) {
    if (auto found = views_.find(key); found != views_.end()) {
      if (auto view = found->second.lock()) return view;
    }
    auto view = make_(key);
    views_[key] = view;
    return view;
  }

private:
  Make make_;
  std::map<Key, std::weak_ptr<View>> views_;
};

}  // namespace tamvio::app
