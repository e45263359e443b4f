/*
 * Reads a user's rights from JSON, writes them back and answers whether an action is allowed. The
 * state that matters most is whether `permissions` is absent (everything allowed) or an empty map
 * (nothing allowed), and reading and writing both keep the two apart. The check of a row looks
 * only at `permissions`: the firm list and the scope are separate questions, and a firm's own map
 * counts only on the grid that forFirm returns.
 */
#include "domain/rights/user_grid.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "domain/documents/document_kind.h"

namespace tamvio::domain::rights {
namespace {

using Json = nlohmann::ordered_json;

// Points into `object`, so it is valid only while that lives unchanged. A key holding JSON null
// gives a pointer to that null, not nullptr, which is why callers test for both.
const Json* member(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// The texts of a list; a value that is not a list is an empty one, and
// elements that are not texts are left out.
std::vector<std::string> textsOf(const Json& value) {
  std::vector<std::string> texts;
  if (!value.is_array()) return texts;
  for (const Json& element : value) {
    if (element.is_string()) texts.push_back(element.get<std::string>());
  }
  return texts;
}

Permissions rowsOf(const Json& value) {
  Permissions rows;
  if (!value.is_object()) return rows;
  // A row whose value is not a list stays in the map with no actions, so it allows nothing.
  for (const auto& [row, actions] : value.items()) rows[row] = textsOf(actions);
  return rows;
}

Json permissionsJson(const Permissions& rows) {
  // Starts as an object so that an empty map is written as {} and not null, which fromJson would
  // read as no grid, allowing everything.
  Json json = Json::object();
  for (const auto& [row, actions] : rows) json[row] = actions;
  return json;
}

// A code of no kind is governed as the sale-side documents are.
constexpr std::array<std::string_view, 1> otherSaleRows{"sale_docs"};

}  // namespace

UserGrid UserGrid::fromJson(const Json& json) {
  UserGrid grid;
  if (json.is_null()) return grid;
  if (!json.is_object()) {
    // Malformed, so nothing is granted; only an explicit null lifts the grid.
    grid.permissions = Permissions{};
    return grid;
  }
  if (const Json* permissions = member(json, "permissions"); permissions != nullptr && !permissions->is_null()) {
    grid.permissions = rowsOf(*permissions);
  }
  if (const Json* scope = member(json, "scope"); scope != nullptr && scope->is_string()) {
    grid.scope = scope->get<std::string>();
  }
  if (const Json* firmIds = member(json, "firm_ids"); firmIds != nullptr && !firmIds->is_null()) {
    // A value that is not a list becomes an empty list, which admits no firm; absent or null
    // leaves every firm open.
    grid.firmIds = textsOf(*firmIds);
  }
  if (const Json* firms = member(json, "firm_permissions"); firms != nullptr && firms->is_object()) {
    for (const auto& [firmId, rows] : firms->items()) grid.firmPermissions[firmId] = rowsOf(rows);
  }
  return grid;
}

Json UserGrid::toJson() const {
  Json json = Json::object();
  json["permissions"] = permissions ? permissionsJson(*permissions) : Json(nullptr);
  json["scope"] = scope;
  json["firm_ids"] = firmIds ? Json(*firmIds) : Json(nullptr);
  Json firms = Json::object();
  for (const auto& [firmId, rows] : firmPermissions) firms[firmId] = permissionsJson(rows);
  json["firm_permissions"] = std::move(firms);
  return json;
}

bool UserGrid::can(std::string_view row, std::string_view action) const {
  if (!permissions) return true;
  const auto it = permissions->find(std::string(row));
  if (it == permissions->end()) return false;
  // "full" matches whatever action is asked, even one not in actionNames. Asking for "full" itself
  // succeeds only where "full" is listed.
  return std::any_of(it->second.begin(), it->second.end(),
                     [&](const std::string& allowed) { return allowed == action || allowed == "full"; });
}

bool UserGrid::canAny(std::span<const std::string_view> rows, std::string_view action) const {
  // With no rows the answer is false, even for a grid without a map.
  return std::any_of(rows.begin(), rows.end(), [&](std::string_view row) { return can(row, action); });
}

bool UserGrid::canFirm(std::string_view firmId) const {
  return !firmIds || std::find(firmIds->begin(), firmIds->end(), firmId) != firmIds->end();
}

UserGrid UserGrid::forFirm(const std::optional<std::string>& firmId) const {
  UserGrid grid = *this;
  if (firmId) {
    // The firm's map replaces the general one whole and is not merged: a row missing from it is
    // denied in that firm even if the general map allows it. It also takes the place of an absent
    // map.
    if (const auto it = firmPermissions.find(*firmId); it != firmPermissions.end()) grid.permissions = it->second;
  }
  return grid;
}

std::span<const std::string_view> UserGrid::documentRows(std::string_view documentKind) {
  if (const auto* traits = documents::traitsOf(documentKind)) return traits->gridRows;
  return otherSaleRows;
}

}  // namespace tamvio::domain::rights
