/*
 * Reads a role definition and a grid from JSON and answers what the editor asks of them: which
 * control a row gets, how a tick stands, which preset matches, and what the grid becomes after one
 * change. Reading is lenient: values of the wrong type are skipped instead of failing the whole
 * definition. Lookups go through rowOf, so a row missing from a grid counts as a row with no
 * actions.
 */
#include "features/settings/rights_grid_rules.h"

#include <algorithm>
#include <set>

#include "domain/rights/user_grid.h"
#include "features/settings/admin_json.h"

namespace tamvio::features::settings {
namespace {

std::vector<std::string> textsOf(const Json& value) {
  std::vector<std::string> texts;
  if (!value.is_array()) return texts;
  for (const Json& element : value)
    if (element.is_string()) texts.push_back(element.get<std::string>());
  return texts;
}

std::vector<std::string> rowOf(const Json& grid, const std::string& key) {
  const auto found = grid.find(key);
  return found == grid.end() ? std::vector<std::string>{} : textsOf(*found);
}

}  // namespace

// A list left with no texts still keeps its row, as an empty list; toggled is the place where
// empty rows are dropped.
Json gridOf(const Json& value) {
  Json grid = Json::object();
  if (!value.is_object()) return grid;
  for (const auto& [key, actions] : value.items()) {
    if (!actions.is_array()) continue;
    grid[key] = textsOf(actions);
  }
  return grid;
}

RoleDefinition RoleDefinition::fromJson(const Json& json) {
  RoleDefinition definition;
  if (!json.is_object()) return definition;
  definition.role = textOf(json, "role");
  definition.permissions = gridOf(json.value("permissions", Json()));
  if (const std::string scope = textOf(json, "scope"); !scope.empty()) definition.scope = scope;
  if (const auto presets = json.find("presets"); presets != json.end() && presets->is_object()) {
    for (const auto& [name, grid] : presets->items()) definition.presets.emplace_back(name, gridOf(grid));
  }
  if (const auto rows = json.find("rows"); rows != json.end() && rows->is_array()) {
    for (const Json& row : *rows) {
      if (!row.is_object()) continue;
      // value() with a null default covers an absent member. For "limited" the type test comes
      // first, and row["limited"] is read only once that test has shown the member to be there,
      // since operator[] on a const object needs an existing key.
      GridRow read{textOf(row, "key"), textOf(row, "group"), textsOf(row.value("actions", Json())),
                   textsOf(row.value("locked_on", Json())), textsOf(row.value("locked_off", Json())),
                   row.value("limited", Json()).is_boolean() && row["limited"].get<bool>()};
      if (read.key.empty() || read.group.empty()) continue;
      definition.rows.push_back(std::move(read));
    }
  }
  return definition;
}

bool sameGrid(const Json& preset, const Json& grid) {
  if (preset.size() != grid.size()) return false;
  for (const auto& [key, actions] : preset.items()) {
    const std::vector<std::string> wanted = textsOf(actions);
    const std::vector<std::string> held = rowOf(grid, key);
    // The lengths are compared first, then membership, so order does not matter: ["view", "edit"]
    // matches ["edit", "view"].
    if (wanted.size() != held.size()) return false;
    const std::set<std::string> heldSet(held.begin(), held.end());
    if (!std::all_of(wanted.begin(), wanted.end(), [&](const std::string& a) { return heldSet.contains(a); }))
      return false;
  }
  return true;
}

std::optional<std::size_t> markedPreset(const RoleDefinition& definition, const Json& grid) {
  if (definition.presets.empty()) return std::nullopt;
  for (std::size_t i = 0; i < definition.presets.size(); ++i)
    if (sameGrid(definition.presets[i].second, grid)) return i;
  return 0;
}

bool offersScope(const RoleDefinition& definition) {
  return definition.presets.empty() && (definition.role == "billing" || definition.role == "staff");
}

std::vector<std::string> groupsOf(const RoleDefinition& definition) {
  std::vector<std::string> groups;
  for (const GridRow& row : definition.rows)
    if (!holds(groups, row.group)) groups.push_back(row.group);
  return groups;
}

RowControl controlOf(const GridRow& row) {
  // Tested first, so a limited row gets its line of text even when its actions include "full".
  if (row.limited) return RowControl::limited;
  if (holds(row.actions, "full")) return RowControl::fullOrNothing;
  return RowControl::ticks;
}

bool rowHolds(const Json& grid, const std::string& row, const std::string& action) {
  return holds(rowOf(grid, row), action);
}

Tick tickOf(const GridRow& row, const Json& grid, const std::string& action) {
  // The locks are asked before the grid, so nothing the grid lists can change a locked tick; an
  // action in both lists counts as locked on.
  if (holds(row.lockedOn, action)) return Tick::lockedOn;
  if (holds(row.lockedOff, action)) return Tick::lockedOff;
  return holds(rowOf(grid, row.key), action) ? Tick::on : Tick::off;
}

bool governsEverySale(const std::string& row) {
  const auto rows = domain::rights::UserGrid::documentRows("sale");
  return row != rows.front() && std::ranges::find(rows, row) != rows.end();
}

Json toggled(const Json& grid, const std::string& row, const std::string& action, bool on) {
  std::vector<std::string> list;
  for (const std::string& held : rowOf(grid, row))
    if (!holds(list, held)) list.push_back(held);
  if (on && !holds(list, action)) list.push_back(action);
  if (!on) std::erase(list, action);
  Json copy = gridOf(grid);
  // Assigning to a row already in the ordered copy keeps its place, while a new row goes to the
  // end. Clearing "view" of items in {"items": ["view"], "stock": ["view"]} empties that row, and
  // the loop below leaves {"stock": ["view"]}.
  copy[row] = list;
  Json kept = Json::object();
  for (const auto& [key, actions] : copy.items())
    if (!actions.empty()) kept[key] = actions;
  return kept;
}

}  // namespace tamvio::features::settings
