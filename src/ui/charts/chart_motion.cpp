/*
 * Supplies the timing of chart animations: easing curves, delays that start groups one after
 * another, and a clock that calls its subscribers on every tick. The curves clamp their input, so
 * a time past the end holds the final state. The clock's timer runs only while there are
 * subscribers.
 */
#include "ui/charts/chart_motion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tamvio::ui::charts {

double clamp01(double value) { return std::clamp(value, 0.0, 1.0); }

double easeOutCubic(double t) {
  const double u = 1.0 - clamp01(t);
  return 1.0 - u * u * u;
}

double easeInOutCubic(double t) {
  t = clamp01(t);
  if (t < 0.5) return 4 * t * t * t;
  const double u = -2 * t + 2;
  return 1.0 - u * u * u / 2;
}

double easeIn(double t) {
  t = clamp01(t);
  // x(s) = 3(1-s)s²·0.42... solved for s by bisection: x is monotonic in s.
  const auto bezier = [](double s, double p1, double p2) {
    const double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
  };
  // Forty halvings narrow s to about 1e-12; the result is then the curve's y at that s.
  double low = 0, high = 1;
  for (int i = 0; i < 40; ++i) {
    const double mid = (low + high) / 2;
    (bezier(mid, 0.42, 1.0) < t ? low : high) = mid;
  }
  return bezier((low + high) / 2, 0.0, 1.0);
}

double staggeredProgress(double t, int staggerIndex) {
  // Later items wait longer but all end at 1: index 2 waits 0.2, so t = 0.6 gives 0.4 / 0.8 = 0.5.
  // The cap of 0.4 keeps the divisor at 0.6 or more.
  const double d = std::min(0.1 * std::max(staggerIndex, 0), 0.4);
  return clamp01((clamp01(t) - d) / (1 - d));
}

double groupShare(std::size_t i, std::size_t n, double p) {
  // The starts spread over the first half: three groups begin at 0, 0.25 and 0.5. A single group
  // avoids dividing by n - 1 = 0.
  const double o = n <= 1 ? 0.0 : double(i) * 0.5 / double(n - 1);
  return easeOutCubic(clamp01((p - o) / (1 - o)));
}

std::uint64_t FrameSubscribers::add(FrameClock::Frame frame) {
  frames_.emplace(next_, std::move(frame));
  return next_++;
}

void FrameSubscribers::callAll() {
  // Called from a snapshot of the ids: a frame may change the subscribers.
  std::vector<std::uint64_t> ids;
  for (const auto& entry : frames_) ids.push_back(entry.first);
  for (const std::uint64_t id : ids) {
    const auto found = frames_.find(id);
    // An earlier frame in this round may have removed this one.
    if (found == frames_.end()) continue;
    // Copied, so that a frame that unsubscribes itself does not destroy the function while it
    // runs.
    const FrameClock::Frame frame = found->second;
    frame();
  }
}

namespace {

class SystemFrameClock : public FrameClock {
public:
  SystemFrameClock() {
    elapsed_.start();
    timer_.setInterval(16);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
  }
  std::int64_t nowMs() const override { return elapsed_.elapsed(); }
  std::uint64_t subscribe(Frame frame) override {
    const std::uint64_t id = frames_.add(std::move(frame));
    if (!timer_.isActive()) timer_.start();
    return id;
  }
  void unsubscribe(std::uint64_t id) override {
    frames_.remove(id);
    if (frames_.size() == 0) timer_.stop();
  }

private:
  void tick() { frames_.callAll(); }

  QElapsedTimer elapsed_;
  QTimer timer_;
  FrameSubscribers frames_;
};

}  // namespace

// Each call makes its own clock counting from its creation, so nowMs values of two clocks do not
// compare.
std::shared_ptr<FrameClock> systemFrameClock() { return std::make_shared<SystemFrameClock>(); }

bool platformReducedMotion() { return !QApplication::isEffectEnabled(Qt::UI_General); }

}  // namespace tamvio::ui::charts
