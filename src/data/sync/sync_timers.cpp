/*
 * Runs callbacks on QTimer, reads the system clock and Qt's random source, and works out the wait
 * after failed passes.
 */
#include "data/sync/sync_timers.h"

#include <QRandomGenerator>
#include <QTimer>

namespace tamvio::data::sync {

namespace {

class QtSyncTimer : public SyncTimer {
public:
  explicit QtSyncTimer(std::function<void()> fire) {
    // timer_ is the sender, so the connection ends with it and fire is not called after this
    // object is destroyed.
    QObject::connect(&timer_, &QTimer::timeout, [fire = std::move(fire)] { fire(); });
  }

  void start(std::chrono::milliseconds delay, bool repeating) override {
    timer_.setSingleShot(!repeating);
    timer_.start(delay);
  }

  void stop() override { timer_.stop(); }

private:
  QTimer timer_;
};

}  // namespace

std::unique_ptr<SyncTimer> QtSyncTimers::timer(std::function<void()> fire) {
  return std::make_unique<QtSyncTimer>(std::move(fire));
}

core::Moment QtSyncTimers::now() { return std::chrono::system_clock::now(); }

int QtSyncTimers::jitterSeconds() { return static_cast<int>(QRandomGenerator::global()->bounded(3)); }

std::chrono::seconds backOff(int failures) {
  // From the seventh failure on the cap holds; the shift never overflows.
  if (failures >= 7) return std::chrono::seconds(300);
  // Doubles from 5 s: three failures give 5 << 2 = 20 s, six give 160 s; a seventh would give 320
  // s, past the cap. Counts below 1 also wait 5 s.
  return std::chrono::seconds(5 << (failures < 1 ? 0 : failures - 1));
}

}  // namespace tamvio::data::sync
