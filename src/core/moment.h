#pragma once
// A moment is a point in time, independent of any time zone.
#include <chrono>
#include <cstdint>
#include <string_view>

namespace tamvio::core {

using Moment = std::chrono::system_clock::time_point;

// An ISO-8601 timestamp text ("2026-03-31T20:00:00.000Z", "...+05:30", or a
// date alone). A text without a zone is a local time of this computer, as the
// ISO rule reads it; the system itself always writes a zone.
// Throws FormatError for any other text.
Moment parseMoment(std::string_view text);

std::int64_t toMillis(Moment moment);
Moment fromMillis(std::int64_t millis);

}  // namespace tamvio::core
