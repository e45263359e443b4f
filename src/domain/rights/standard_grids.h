#pragma once
// The standard ticks of the built-in roles, and the grid a person holds when
// the server sends none. A missing permission map must not grant more than the
// person's role: only the owner does everything without one; any other
// built-in role falls back to its standard ticks, and a custom or unknown role
// to nothing at all.
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "domain/rights/user_grid.h"

namespace tamvio::domain::rights {

// The standard permission map of a role; none for "owner" (no map: every
// action). A custom role ("staff") or an unknown name gives an empty map.
std::optional<Permissions> standardPermissions(std::string_view role);
// The standard scope of a role: "all" for every built-in role.
std::string_view standardScope(std::string_view role);

// The grid of a person's business entry (`role`, `permissions`, `scope`,
// `firm_ids`, `firm_permissions`): read as UserGrid::fromJson reads it, with
// the owner never narrowed and a non-owner without a map given the role's
// standard ticks.
UserGrid gridOfEntry(const nlohmann::ordered_json& entry);

}  // namespace tamvio::domain::rights
