/*
 * Checks in a fixed order that a business is open, that it can be written, and that the edit
 * rights hold the given right; the first check guards the second's dereference.
 */
#include "features/places/godowns/may_change.h"

#include "app/providers/provider_graph.h"
#include "data/session/active_business.h"
#include "domain/rights/held_rights.h"

namespace tamvio::features::godowns {

bool mayChange(const app::ProviderGraph& graph, std::string_view right) {
  const auto business = graph.activeBusiness();
  return business && business->canWrite && domain::rights::holdsRight(graph.editRights(), right);
}

}  // namespace tamvio::features::godowns
