#pragma once
// The one clock type. Whatever needs "now" (stamps, deletion moments, dates of
// new documents, backup days, sync timings) is handed a Clock when it is made;
// nothing falls back to the system time by itself, so one test can fix the
// time everywhere at once and the app chooses the real clock in one place.
#include <functional>

#include "core/moment.h"

namespace tamvio::core {

using Clock = std::function<Moment()>;

// The computer's own clock; only the app's composition root and benchmarks use it.
Clock systemClock();

// A clock that always tells the same moment.
Clock fixedClock(Moment moment);

}  // namespace tamvio::core
