#pragma once
// The one source of the present moment. Everything that needs the time takes
// a Clock at construction; nothing reads the system clock on its own, so a
// test or a bench fixes or moves the time by hand. The program's top builds
// one SystemClock and hands it down.
#include <atomic>
#include <chrono>
#include <cstdint>

#include "core/moment.h"

namespace tamvio::core {

class Clock {
public:
  virtual ~Clock() = default;
  virtual Moment now() const = 0;

  // The present in whole milliseconds since the epoch, rounded down.
  std::int64_t nowMillis() const { return toMillis(now()); }
};

class SystemClock final : public Clock {
public:
  Moment now() const override { return std::chrono::system_clock::now(); }
};

// Stands still until it is set or advanced. Safe to read from other threads
// (the stand-in server reads it on its own).
class ManualClock final : public Clock {
public:
  explicit ManualClock(Moment start = Moment()) : ticks_(start.time_since_epoch().count()) {}

  Moment now() const override { return Moment(Moment::duration(ticks_.load())); }
  void set(Moment at) { ticks_.store(at.time_since_epoch().count()); }
  void setMillis(std::int64_t millis) { set(fromMillis(millis)); }
  void advance(Moment::duration by) { ticks_.fetch_add(by.count()); }

private:
  std::atomic<Moment::rep> ticks_;
};

}  // namespace tamvio::core
