/*
 * Both answers rest on the arguments alone: the "owner" right is looked for first and settles the
 * matter, and only without it does the grid decide.
 */
#include "features/settings/bin_rules.h"

#include <algorithm>

namespace tamvio::features::settings {
namespace {

bool isOwner(const std::vector<std::string>& rights) {
  return std::find(rights.begin(), rights.end(), "owner") != rights.end();
}

constexpr std::string_view paymentRows[] = {"sale_invoice", "sale_docs", "counter", "purchase_docs"};

}  // namespace

bool binShowsBill(const std::vector<std::string>& rights, const domain::rights::UserGrid& grid,
                  std::string_view kind, const std::optional<std::string>& firmId) {
  if (isOwner(rights)) return true;
  // Checked ahead of forFirm, so a grid without a permission map ends here whatever the firm or
  // the kind.
  if (!grid.permissions) return false;
  return grid.forFirm(firmId).canAny(domain::rights::UserGrid::documentRows(kind), "delete");
}

bool binShowsPayments(const std::vector<std::string>& rights, const domain::rights::UserGrid& grid) {
  if (isOwner(rights)) return true;
  return grid.permissions.has_value() && grid.canAny(paymentRows, "delete");
}

}  // namespace tamvio::features::settings
