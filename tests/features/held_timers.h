#pragma once
// One-shot timers for screens that wait on a timer (a pause in typing, a
// message bar's time): they run only when the test fires them.
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/message_bar.h"

namespace tamvio::features::testing {

// One-shot timers that run only when the test fires them.
class HeldTimers {
public:
  class Timer : public ui::DismissTimer {
  public:
    explicit Timer(HeldTimers& owner) : owner_(owner) {}
    void start(std::chrono::milliseconds, std::function<void()> onTimeout) override {
      owner_.pending_.push_back({this, std::move(onTimeout)});
    }
    void stop() override { std::erase_if(owner_.pending_, [this](const auto& entry) { return entry.first == this; }); }
    ~Timer() override { stop(); }

  private:
    HeldTimers& owner_;
  };

  ui::TimerFactory factory() {
    return [this] { return std::unique_ptr<ui::DismissTimer>(new Timer(*this)); };
  }
  std::size_t pending() const { return pending_.size(); }
  // Runs what is waiting now.
  void fire() {
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& entry : due) entry.second();
  }

private:
  std::vector<std::pair<Timer*, std::function<void()>>> pending_;
};

}  // namespace tamvio::features::testing
