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
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"

namespace tamvio::core {

class Hlc {
public:
  static constexpr std::int64_t maxCounter = 9999;

  Hlc(std::string nodeId, Clock clock);

  // The node id for a device: its series code in lower case, "x" without one.
  static std::string nodeIdFor(const std::optional<std::string>& seriesCode);
  static std::string stampText(std::int64_t millis, std::int64_t counter, std::string_view nodeId);

  // The next stamp. When the wall clock stands still or goes back, the counter
  // grows; past 9999 it borrows the next millisecond.
  std::string next();

  // Takes in the stamp of a pulled operation, so that later local stamps are
  // greater than it. A text that is not a stamp leaves the clock as it is.
  // Returns whether the text was a stamp.
  bool observe(std::string_view stamp);

  const std::string& nodeId() const { return nodeId_; }
  std::int64_t lastMillis() const { return lastMillis_; }
  std::int64_t counter() const { return counter_; }

private:
  std::string nodeId_;
  Clock clock_;
  std::int64_t lastMillis_ = 0;
  std::int64_t counter_ = 0;
};

}  // namespace tamvio::core
