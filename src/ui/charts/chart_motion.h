#pragma once
// How charts grow in: the easing curves, the stagger of cards and of the
// groups inside a chart, and the frame clock that drives the growth. The
// clock is passed in, so tests step it by hand and never wait.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace tamvio::ui::charts {

inline constexpr std::int64_t growthMs = 1400;

double clamp01(double value);
double easeOutCubic(double t);
double easeInOutCubic(double t);
// The standard ease-in curve (cubic Bézier 0.42, 0, 1, 1).
double easeIn(double t);

// A card's progress at linear time t (0 to 1): cards after the first wait a
// tenth of the growth each, at most 0.4, then grow over what is left.
double staggeredProgress(double t, int staggerIndex);

// The share of group i of n at chart progress p: groups start one after
// another over the first half, each easing out; every share is 1 at p = 1.
double groupShare(std::size_t i, std::size_t n, double p);

// Milliseconds and frames for animations. Subscribers are called on every
// frame while subscribed; a clock delivers frames only while it has any.
class FrameClock {
public:
  using Frame = std::function<void()>;
  virtual ~FrameClock() = default;
  virtual std::int64_t nowMs() const = 0;
  // An id for unsubscribe; never 0.
  virtual std::uint64_t subscribe(Frame frame) = 0;
  virtual void unsubscribe(std::uint64_t id) = 0;
};

// The steady clock, with frames from a Qt timer about 60 times a second.
std::shared_ptr<FrameClock> systemFrameClock();

// The subscribers of a clock; a frame may unsubscribe itself or others.
class FrameSubscribers {
public:
  std::uint64_t add(FrameClock::Frame frame);
  void remove(std::uint64_t id) { frames_.erase(id); }
  void callAll();
  std::size_t size() const { return frames_.size(); }

private:
  std::uint64_t next_ = 1;
  std::map<std::uint64_t, FrameClock::Frame> frames_;
};

// A clock that moves only when told to: each advance is one frame.
class ManualFrameClock : public FrameClock {
public:
  std::int64_t nowMs() const override { return now_; }
  std::uint64_t subscribe(Frame frame) override { return frames_.add(std::move(frame)); }
  void unsubscribe(std::uint64_t id) override { frames_.remove(id); }
  void advance(std::int64_t ms) {
    now_ += ms;
    frames_.callAll();
  }
  std::size_t subscribers() const { return frames_.size(); }

private:
  std::int64_t now_ = 0;
  FrameSubscribers frames_;
};

// What a chart's growth runs on: the frame clock, and whether the platform
// (or the person's setting) asks for reduced motion, in which case every
// chart is drawn complete at once.
struct ChartMotion {
  std::shared_ptr<FrameClock> clock;
  bool reduced = false;
};

// Whether the platform has animations switched off.
bool platformReducedMotion();

}  // namespace tamvio::ui::charts
