#pragma once
// The grid of actions a user may take, per area of the application ("row")
// and per firm, as the server sends it with each user of a business, plus the
// limit to the user's own documents. The repository asks it before every
// change and screens ask it to hide what the user may not use. It is a
// convenience of this device, not a protection: the server must enforce the
// same grid on what it accepts and sends.
//
// Absent permissions (null) allow everything; a present but empty grid allows
// nothing. Only the owner may hold no map: a person's grid from the server is
// read with gridOfEntry (standard_grids.h), which gives any other role its
// standard ticks in place of a missing map.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tamvio::domain::rights {

// Row name to the actions allowed on it.
using Permissions = std::map<std::string, std::vector<std::string>>;

struct UserGrid {
  // The rows (areas) of the grid.
  static constexpr std::string_view rowNames[] = {
      "sale_invoice", "sale_docs", "sale_order", "counter", "purchase_docs", "parties", "party_balance",
      "loyalty", "items", "stock", "item_sale_price", "item_purchase_price", "expenses", "reports",
      "attendance", "settings", "users", "bill_history"};
  // The actions of a row; "full" grants every action of its row.
  static constexpr std::string_view actionNames[] = {"view", "create", "edit", "share", "cancel", "delete", "full"};

  std::optional<Permissions> permissions;
  std::string scope = "all";                          // "all", or "own": own documents only
  std::optional<std::vector<std::string>> firmIds;    // absent: every firm
  std::map<std::string, Permissions> firmPermissions;  // per firm id, in place of `permissions`

  // Never throws on a JSON value. An object's "permissions" absent or null
  // gives no grid; any other odd member reads as empty (so it allows
  // nothing). A JSON null is no grid at all; any other value that is not an
  // object allows nothing.
  static UserGrid fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;

  bool can(std::string_view row, std::string_view action) const;
  bool canAny(std::span<const std::string_view> rows, std::string_view action) const;
  bool canFirm(std::string_view firmId) const;
  // The grid that applies inside a firm: its own entry when it has one.
  UserGrid forFirm(const std::optional<std::string>& firmId) const;
  bool ownOnly() const { return scope == "own"; }

  // The rows that govern documents of a kind ("sale", "purchase", ...).
  static std::span<const std::string_view> documentRows(std::string_view documentKind);

  friend bool operator==(const UserGrid&, const UserGrid&) = default;
};

}  // namespace tamvio::domain::rights
