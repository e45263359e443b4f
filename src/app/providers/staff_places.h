#pragma once
// Who may be chosen as a bill's salesman and which godown the counter sales
// of this computer take goods from: the plain rules over the staff and godown
// rows, and their forms over what the provider graph holds now (read without
// waiting: a list still loading counts as empty).
#include <optional>
#include <string>
#include <vector>

#include "data/local/tables/business_table.h"
#include "data/local/tables/godowns_table.h"
#include "data/local/tables/staff_table.h"

namespace tamvio::app {

class ProviderGraph;

// The members who have not left: no leaving date, or one not before today
// (a member is choosable up to and including the leaving day). Order kept.
std::vector<data::local::StaffMember> activeStaff(const std::vector<data::local::StaffMember>& staff,
                                                  const std::string& today);
// The member's name; empty for none or an id not in the list.
std::string salesmanName(const std::vector<data::local::StaffMember>& staff, const std::optional<std::string>& id);
// The salesman proposed for a new bill, among the active members: the first
// linked to the signed-in user, else the last salesman when still active, else none.
std::optional<std::string> defaultSalesman(const std::vector<data::local::StaffMember>& active,
                                           const std::optional<std::string>& userId,
                                           const std::optional<std::string>& last);
// The same over the graph's staff list, active user and last salesman now.
std::optional<std::string> defaultSalesman(ProviderGraph& graph, const std::string& today);
// The active members of the graph's staff list now; empty while it loads.
std::vector<data::local::StaffMember> activeStaffNow(ProviderGraph& graph, const std::string& today);

// The godowns offered for choosing: the active ones (in the given order)
// while the business uses several godowns, else none.
std::vector<data::local::Godown> offeredGodowns(const std::optional<data::local::BusinessData>& business,
                                                const std::vector<data::local::Godown>& all);
// The graph's godowns offered for choosing now (its `godowns` view).
std::vector<data::local::Godown> offeredGodowns(ProviderGraph& graph);
// The remembered counter godown when it is offered and belongs to the firm
// (any firm when the firm is none); else none, the main godown.
std::optional<std::string> counterGodown(const std::optional<std::string>& remembered,
                                         const std::optional<std::string>& firmId,
                                         const std::vector<data::local::Godown>& offered);
// The same over the graph for a document of the firm.
std::optional<std::string> counterGodown(ProviderGraph& graph, const std::optional<std::string>& firmId);
// The same for this computer's current firm (none while the business keeps one firm).
std::optional<std::string> counterGodown(ProviderGraph& graph);

}  // namespace tamvio::app
