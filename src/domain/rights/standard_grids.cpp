#include "domain/rights/standard_grids.h"

#include <nlohmann/json.hpp>

namespace tamvio::domain::rights {
namespace {

using Json = nlohmann::ordered_json;

// Everything a document row offers short of cancelling and deleting. No role
// below the admins cancels or deletes until the owner ticks it, and that holds
// for every row that governs a document: a sale is allowed by its own row or
// the counter's, so "full" on either would cancel and delete every sale.
const std::vector<std::string> dailyWork{"view", "create", "edit", "share"};
// A master row's work short of deleting.
const std::vector<std::string> keepUp{"view", "create", "edit"};

Permissions everyRow(const std::vector<std::string>& actions) {
  Permissions rows;
  for (std::string_view row : UserGrid::rowNames) rows[std::string(row)] = actions;
  return rows;
}

}  // namespace

std::optional<Permissions> standardPermissions(std::string_view role) {
  if (role == "owner") return std::nullopt;
  if (role == "secondary_admin") return everyRow({"full"});
  if (role == "billing" || role == "cashier") {
    return Permissions{{"sale_invoice", dailyWork}, {"sale_docs", dailyWork}, {"sale_order", {"view", "create"}},
                       {"counter", dailyWork},      {"parties", keepUp},
                       {"party_balance", {"view"}}, {"loyalty", {"view"}},
                       {"items", {"view"}},         {"item_sale_price", {"view"}}};
  }
  if (role == "stock_keeper") {
    return Permissions{{"purchase_docs", keepUp},         {"items", keepUp},
                       {"stock", keepUp},                 {"item_sale_price", {"view"}},
                       {"item_purchase_price", {"view"}}};
  }
  if (role == "field_salesman") {
    return Permissions{{"sale_docs", {"view", "create", "share"}}, {"sale_order", dailyWork},
                       {"parties", {"view", "create"}},            {"party_balance", {"view"}},
                       {"items", {"view"}},                        {"item_sale_price", {"view"}}};
  }
  // A CA looks at everything and changes nothing until given more.
  if (role == "accountant") return everyRow({"view"});
  return Permissions{};
}

std::string_view standardScope(std::string_view) { return "all"; }

UserGrid gridOfEntry(const Json& entry) {
  UserGrid grid = UserGrid::fromJson(entry);
  if (!entry.is_object()) return grid;
  const auto role = entry.find("role");
  const std::string name = role != entry.end() && role->is_string() ? role->get<std::string>() : std::string();
  if (name == "owner") {
    grid.permissions.reset();
    grid.firmPermissions.clear();
  } else if (!grid.permissions) {
    // No role at all is an unknown one: nothing.
    grid.permissions = standardPermissions(name).value_or(Permissions{});
  }
  return grid;
}

}  // namespace tamvio::domain::rights
