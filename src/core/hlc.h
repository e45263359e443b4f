#pragma once
// The hybrid logical clock of one device. Every operation record carries a
// stamp from it; stamps order the changes of all devices of a business, and a
// change to a field wins only when its stamp is greater.
//
// Stamp text (a stored and exchanged format): 16 digits of milliseconds, "-",
// a 4-digit counter (0..9999), "-", the node id. Both numbers have fixed
// widths, so stamps compare correctly as plain text.
//
// Invariant: next() is greater than every stamp this clock handed out or
// observed. Used on the UI thread only.
//
// A received stamp counts only in its canonical form: exactly 16 and 4
// digits, a node id of visible characters without "-", and milliseconds no
// later than the last millisecond of the year 9999. Anything else would
// outrank every later change for ever. A clock takes in only a stamp it can
// still follow for long: one before the range's last day (`canFollow`);
// past it, every later own change would need a stamp out of range. That
// last day is for the own changes made after such a stamp.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/clock.h"

namespace tamvio::core {

// The parts of a canonical stamp.
struct StampParts {
  std::int64_t millis = 0;
  std::int64_t counter = 0;
  std::string_view nodeId;
};

// A clock at the last stamp of its range: it can hand out no later one.
class ClockExhausted : public std::runtime_error {
public:
  ClockExhausted() : std::runtime_error("the clock has reached the end of its range") {}
};

class Hlc {
public:
  static constexpr std::int64_t maxMillis = 253402300799999;  // 9999-12-31T23:59:59.999Z
  static constexpr std::int64_t maxCounter = 9999;
  // The last millisecond a received stamp may carry: a clock that takes it in
  // keeps a whole day of milliseconds for the changes made after it.
  static constexpr std::int64_t lastFollowableMillis = maxMillis - 86'400'000;

  Hlc(std::string nodeId, Clock clock);

  // The node id for a device: its series code in lower case, "x" without one.
  static std::string nodeIdFor(const std::optional<std::string>& seriesCode);
  static std::string stampText(std::int64_t millis, std::int64_t counter, std::string_view nodeId);

  // The parts of a canonical stamp; none for any other text.
  static std::optional<StampParts> parse(std::string_view stamp);
  static bool isStamp(std::string_view stamp) { return parse(stamp).has_value(); }
  // A canonical stamp that leaves room after it (see lastFollowableMillis).
  static bool canFollow(std::string_view stamp);
  static bool canFollow(const StampParts& parts) { return parts.millis <= lastFollowableMillis; }

  // The next stamp. When the wall clock stands still or goes back, the counter
  // grows; past 9999 it borrows the next millisecond. Never a stamp past the
  // range: at its end it throws ClockExhausted.
  std::string next();

  // Takes in the stamp of a pulled operation, so that later local stamps are
  // greater than it. A text that is not a stamp it can follow leaves the clock
  // as it is. Returns whether the stamp was taken in.
  bool observe(std::string_view stamp);
  // Takes in the highest stamp a file kept, at open: as observe, and besides
  // a stamp of this clock's own node to the end of the range, since the
  // clock handed it out itself (in the last day, after a pulled stamp near
  // its start). Returns whether the stamp was taken in.
  bool resume(std::string_view keptStamp);

  const std::string& nodeId() const { return nodeId_; }
  std::int64_t lastMillis() const { return lastMillis_; }
  std::int64_t counter() const { return counter_; }

private:
  void takeIn(const StampParts& parts);

  std::string nodeId_;
  Clock clock_;
  std::int64_t lastMillis_ = 0;
  std::int64_t counter_ = 0;
};

}  // namespace tamvio::core
