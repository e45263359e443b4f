#pragma once
// Hands out the clock of the open business: one clock per series code. A
// change of series code (another business, or a new code for this device)
// gives a new clock that starts again from zero; the wall clock alone keeps
// its stamps increasing.
#include <memory>

#include "core/hlc.h"
#include "data/session/active_business.h"

namespace tamvio::data::session {

class ClockProvider {
public:
  explicit ClockProvider(core::Clock wallClock) : wallClock_(std::move(wallClock)) {}

  // The clock for the open business (none open: node id "x"). The same object
  // while the node id stays the same.
  std::shared_ptr<core::Hlc> clockFor(const ActiveBusiness* business);

private:
  core::Clock wallClock_;
  std::shared_ptr<core::Hlc> current_;
};

}  // namespace tamvio::data::session
