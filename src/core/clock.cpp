/*
 * Makes clocks as small callables.
 */
#include "core/clock.h"

namespace tamvio::core {

Clock systemClock() {
  return [] { return std::chrono::system_clock::now(); };
}

// The moment is captured by value, so the caller's variable may go.
Clock fixedClock(Moment moment) {
  return [moment] { return moment; };
}

}  // namespace tamvio::core
