#pragma once
// Which deleted bills and payments a user sees in the recycle bin. The owner
// sees them all; anybody else only by the grid's "delete" right, and nothing
// while the grid has no permission map (no grid is no right here, so a user
// whose grid never arrived is not shown other people's deleted bills).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/rights/user_grid.h"

namespace tamvio::features::settings {

// The bill of this kind ("sale", "purchase", ...) in this firm (none: the
// business's own) is listed: the owner, or the grid narrowed to the firm
// allows "delete" on a row of the kind.
bool binShowsBill(const std::vector<std::string>& rights, const domain::rights::UserGrid& grid,
                  std::string_view kind, const std::optional<std::string>& firmId);

// The deleted payments are listed: the owner, or the whole grid allows
// "delete" on a row of sales, the counter or purchases.
bool binShowsPayments(const std::vector<std::string>& rights, const domain::rights::UserGrid& grid);

}  // namespace tamvio::features::settings
