#pragma once
// Timers that never fire, on a clock that stands at one moment: for screens
// and benches whose background runs (repeat bills, the automatic backup) are
// started by hand or not at all.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "data/sync/sync_timers.h"

namespace tamvio::data::sync::testing {

class StillTimers : public SyncTimers {
  class Still : public SyncTimer {
    void start(std::chrono::milliseconds, bool) override {}
    void stop() override {}
  };

public:
  explicit StillTimers(std::int64_t nowMillis = 1775025000000) : nowMillis_(nowMillis) {}
  std::unique_ptr<SyncTimer> timer(std::function<void()>) override { return std::make_unique<Still>(); }
  core::Moment now() override { return core::fromMillis(nowMillis_); }
  int jitterSeconds() override { return 0; }

private:
  std::int64_t nowMillis_;
};

}  // namespace tamvio::data::sync::testing
