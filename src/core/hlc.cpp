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
  if (now > lastMillis_) {
    lastMillis_ = now;
    counter_ = 0;
  } else if (++counter_ > maxCounter) {
    ++lastMillis_;
    counter_ = 0;
  }
  return stampText(lastMillis_, counter_, nodeId_);
}

bool Hlc::observe(std::string_view stamp) {
  // The node id is any run of visible characters; the numbers have fixed widths.
  static const Regex shape = Regex::whole(R"(([0-9]{16})-([0-9]{4})-[^\x00-\x20\x7f]+)");
  const auto groups = shape.match(stamp);
  if (!groups) return false;
  const std::int64_t millis = std::stoll(std::string(*(*groups)[1]));
  const std::int64_t counter = std::stoll(std::string(*(*groups)[2]));
  // The standard receive rule: keep the pulled counter with the pulled
  // milliseconds, so the next local stamp sorts after the pulled one.
  if (millis > lastMillis_) {
    lastMillis_ = millis;
    counter_ = counter;
  } else if (millis == lastMillis_) {
    counter_ = std::max(counter_, counter);
  }
  return true;
}

}  // namespace tamvio::core
