#pragma once
// The timers, the wall clock and the random part of the back-off that the
// sync engine uses, behind one small interface: the application runs them on
// Qt's event loop and the system clock, tests run them on a hand-moved clock.
#include <chrono>
#include <functional>
#include <memory>

#include "core/moment.h"

namespace tamvio::data::sync {

// One timer with a fixed callback. Starting it again replaces the earlier
// start; a stopped timer never calls back.
class SyncTimer {
public:
  virtual ~SyncTimer() = default;
  // Calls back after `delay`, then every `delay` when repeating.
  virtual void start(std::chrono::milliseconds delay, bool repeating) = 0;
  virtual void stop() = 0;
};

class SyncTimers {
public:
  virtual ~SyncTimers() = default;
  virtual std::unique_ptr<SyncTimer> timer(std::function<void()> fire) = 0;
  // The device's wall clock (last sync time, refusal moments).
  virtual core::Moment now() = 0;
  // 0, 1 or 2, each equally likely: spreads the retries of many devices.
  virtual int jitterSeconds() = 0;
};

// QTimer on the current thread's event loop, the system clock, Qt's global random source.
class QtSyncTimers : public SyncTimers {
public:
  std::unique_ptr<SyncTimer> timer(std::function<void()> fire) override;
  core::Moment now() override;
  int jitterSeconds() override;
};

// The wait before the retry after `failures` failed passes in a row (1 or
// more), without the random part: 5 x 2^(failures - 1) seconds, at most 300.
std::chrono::seconds backOff(int failures);

}  // namespace tamvio::data::sync
