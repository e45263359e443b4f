#include "core/hlc.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/regex.h"
#include "core/text.h"

namespace tamvio::core {

Hlc::Hlc(std::string nodeId, Clock clock) : nodeId_(std::move(nodeId)), clock_(std::move(clock)) {}

std::string Hlc::nodeIdFor(const std::optional<std::string>& seriesCode) {
  if (!seriesCode || seriesCode->empty()) return "x";
  return lowerCase(*seriesCode);
}

std::string Hlc::stampText(std::int64_t millis, std::int64_t counter, std::string_view nodeId) {
  char numbers[48];
  // The widths are minimums: a longer number is never cut.
  std::snprintf(numbers, sizeof numbers, "%016lld-%04lld-", static_cast<long long>(millis),
                static_cast<long long>(counter));
  return numbers + std::string(nodeId);
}

std::string Hlc::next() {
  const std::int64_t now = toMillis(clock_());
  std::int64_t millis = lastMillis_;
  std::int64_t counter = counter_ + 1;
  if (now > lastMillis_) {
    millis = now;
    counter = 0;
  } else if (counter > maxCounter) {
    ++millis;
    counter = 0;
  }
  // the clock is left as it was: a stamp out of range is never handed out
  if (millis > maxMillis) throw ClockExhausted();
  lastMillis_ = millis;
  counter_ = counter;
  return stampText(lastMillis_, counter_, nodeId_);
}

std::optional<StampParts> Hlc::parse(std::string_view stamp) {
  static const Regex shape = Regex::whole(R"(([0-9]{16})-([0-9]{4})-([^\x00-\x20\x7f-]+))");
  const auto groups = shape.match(stamp);
  if (!groups) return std::nullopt;
  const std::int64_t millis = std::stoll(std::string(*(*groups)[1]));
  if (millis > maxMillis) return std::nullopt;
  return StampParts{millis, std::stoll(std::string(*(*groups)[2])), *(*groups)[3]};
}

bool Hlc::canFollow(std::string_view stamp) {
  const std::optional<StampParts> parts = parse(stamp);
  return parts && canFollow(*parts);
}

bool Hlc::observe(std::string_view stamp) {
  const std::optional<StampParts> parts = parse(stamp);
  if (!parts || parts->millis > lastFollowableMillis) return false;
  takeIn(*parts);
  return true;
}

bool Hlc::resume(std::string_view keptStamp) {
  const std::optional<StampParts> parts = parse(keptStamp);
  if (!parts || (parts->millis > lastFollowableMillis && parts->nodeId != nodeId_)) return false;
  takeIn(*parts);
  return true;
}

void Hlc::takeIn(const StampParts& parts) {
  // The standard receive rule: keep the pulled counter with the pulled
  // milliseconds, so the next local stamp sorts after the pulled one.
  if (parts.millis > lastMillis_) {
    lastMillis_ = parts.millis;
    counter_ = parts.counter;
  } else if (parts.millis == lastMillis_) {
    counter_ = std::max(counter_, parts.counter);
  }
}

}  // namespace tamvio::core
