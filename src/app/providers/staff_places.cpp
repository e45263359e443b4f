/*
 * Decides which staff and godowns can be chosen, and which one is proposed. The plain functions
 * work on lists passed in; the overloads taking the graph fetch its current values and pass them
 * to the plain ones, so the rules stand in one place. Remembered choices are checked against the
 * current lists before they are used.
 */
#include "app/providers/staff_places.h"

#include <algorithm>

#include "app/providers/device_choices.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"

namespace tamvio::app {

namespace local = data::local;

std::vector<local::StaffMember> activeStaff(const std::vector<local::StaffMember>& staff, const std::string& today) {
  std::vector<local::StaffMember> active;
  // Dates compare as text, so both must be written year first and zero-padded. Within one month, a
  // leaving day of 09 is kept when today is 09 and dropped when today is 10.
  std::copy_if(staff.begin(), staff.end(), std::back_inserter(active),
               [&today](const local::StaffMember& member) { return !member.leftOn || *member.leftOn >= today; });
  return active;
}

std::string salesmanName(const std::vector<local::StaffMember>& staff, const std::optional<std::string>& id) {
  if (!id) return {};
  const auto found = std::find_if(staff.begin(), staff.end(), [&id](const auto& member) { return member.id == *id; });
  return found == staff.end() ? std::string() : found->name;
}

std::optional<std::string> defaultSalesman(const std::vector<local::StaffMember>& active,
                                           const std::optional<std::string>& userId,
                                           const std::optional<std::string>& last) {
  if (userId) {
    // The user id is known to be set here, so a member linked to no user cannot match. A linked
    // member who has left is not in the list, and the choice falls through to the last salesman.
    const auto linked =
        std::find_if(active.begin(), active.end(), [&userId](const auto& member) { return member.userId == userId; });
    if (linked != active.end()) return linked->id;
  }
  if (last && std::any_of(active.begin(), active.end(), [&last](const auto& member) { return member.id == *last; })) {
    return last;
  }
  return std::nullopt;
}

std::vector<local::StaffMember> activeStaffNow(ProviderGraph& graph, const std::string& today) {
  return activeStaff(currentOf(graph.views().allStaff()), today);
}

std::optional<std::string> defaultSalesman(ProviderGraph& graph, const std::string& today) {
  std::optional<std::string> userId;
  // Three checks in turn: the session has loaded, its view is not null, and a user is active.
  // Otherwise the user id stays empty and only the last salesman can be proposed.
  if (const auto& state = graph.session().state().value(); state && *state && (*state)->activeUser) {
    userId = (*state)->activeUser->id;
  }
  return defaultSalesman(activeStaffNow(graph, today), userId, graph.lastSalesman().value());
}

std::vector<local::Godown> offeredGodowns(const std::optional<local::BusinessData>& business,
                                          const std::vector<local::Godown>& all) {
  std::vector<local::Godown> offered;
  if (!business || !business->multiGodown) return offered;
  std::copy_if(all.begin(), all.end(), std::back_inserter(offered), [](const auto& godown) { return godown.isActive; });
  return offered;
}

std::vector<local::Godown> offeredGodowns(ProviderGraph& graph) { return currentOf(graph.views().godowns()); }

std::optional<std::string> counterGodown(const std::optional<std::string>& remembered,
                                         const std::optional<std::string>& firmId,
                                         const std::vector<local::Godown>& offered) {
  if (!remembered) return std::nullopt;
  const bool counts = std::any_of(offered.begin(), offered.end(), [&](const local::Godown& godown) {
    // With godown G1 of firm A remembered and offered, firm A or no firm gives G1, while firm B
    // gives none.
    return godown.id == *remembered && (!firmId || godown.firmId == firmId);
  });
  return counts ? remembered : std::nullopt;
}

std::optional<std::string> counterGodown(ProviderGraph& graph, const std::optional<std::string>& firmId) {
  return counterGodown(graph.counterGodown().value(), firmId, offeredGodowns(graph));
}

std::optional<std::string> counterGodown(ProviderGraph& graph) { return counterGodown(graph, graph.currentFirmId()); }

}  // namespace tamvio::app
