#pragma once
// A moment is a point in time, independent of any time zone.
#include <chrono>
#include <cstdint>
#include <string_view>

namespace tamvio::core {

using Moment = std::chrono::system_clock::time_point;

// The moments the system reads and keeps: the years 1900 to 2199 (UTC), from
// `earliestMoment` up to, not including, `endOfMoments`. A Moment counts
// nanoseconds in 64 bits, which only reach from 1677-09-21 to 2262-04-11;
// keeping decades away from both ends means a zone offset or a day's shift
// never overflows. Every reader refuses a moment outside with FormatError.
inline constexpr int earliestMomentYear = 1900;
inline constexpr int lastMomentYear = 2199;
inline constexpr Moment earliestMoment{
    std::chrono::sys_days{std::chrono::year{earliestMomentYear} / std::chrono::January / 1}};
inline constexpr Moment endOfMoments{
    std::chrono::sys_days{std::chrono::year{lastMomentYear + 1} / std::chrono::January / 1}};

// The moment itself; FormatError when it lies outside the supported years.
Moment supportedMoment(Moment moment);

// An ISO-8601 timestamp text ("2026-03-31T20:00:00.000Z", "...+05:30", or a
// date alone). A text without a zone is a local time of this computer, as the
// ISO rule reads it; the system itself always writes a zone.
// Throws FormatError for any other text and for a moment outside the
// supported years.
Moment parseMoment(std::string_view text);

std::int64_t toMillis(Moment moment);
// FormatError for a count that falls outside the supported years.
Moment fromMillis(std::int64_t millis);
Moment fromSeconds(std::int64_t seconds);

}  // namespace tamvio::core
