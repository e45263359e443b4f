#pragma once
// Business dates: a shop closes its day by the Indian clock, whatever zone the
// computer is set to. A business date is "yyyy-MM-dd" (so dates compare as
// text), a clock time "HH:mm", both in Indian Standard Time (UTC+05:30, no
// daylight saving).
#include <chrono>
#include <string>

#include "core/clock.h"
#include "core/moment.h"

namespace tamvio::core {

struct BusinessDate {
  static constexpr std::chrono::seconds istOffset{19800};

  // FormatError for a moment outside the supported years (see moment.h).
  static std::string of(Moment moment);
  static std::string timeOf(Moment moment);
  // The business date of the clock's now.
  static std::string today(const Clock& clock);
};

}  // namespace tamvio::core
