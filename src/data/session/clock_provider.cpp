/*
 * Holds a single clock and replaces it when the node id differs; whoever still holds the old
 * pointer keeps the old clock.
 */
#include "data/session/clock_provider.h"

namespace tamvio::data::session {

std::shared_ptr<core::Hlc> ClockProvider::clockFor(const ActiveBusiness* business) {
  const std::string nodeId = core::Hlc::nodeIdFor(business ? business->seriesCode : std::nullopt);
  if (!current_ || current_->nodeId() != nodeId) current_ = std::make_shared<core::Hlc>(nodeId, wallClock_);
  return current_;
}

}  // namespace tamvio::data::session
