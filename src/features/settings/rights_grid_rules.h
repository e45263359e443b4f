#pragma once
// What the rights grid editor shows and what each tick does, apart from its
// widgets. A grid is a JSON object of row keys, each with its list of action
// names, in the order the server sent them; a role definition says which rows
// a role has and which ticks are fixed, or which ready-made presets it offers
// in their place. Everything here is a pure function of its inputs: the
// editor keeps no grid of its own.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tamvio::features::settings {

using Json = nlohmann::ordered_json;

// Any value as a grid: not an object gives an empty grid; a member that is
// not a list of texts is left out, and non-text elements of a list too.
Json gridOf(const Json& value);

struct GridRow {
  std::string key;
  std::string group;
  std::vector<std::string> actions;
  std::vector<std::string> lockedOn;
  std::vector<std::string> lockedOff;
  bool limited = false;
};

struct RoleDefinition {
  std::string role;
  Json permissions = Json::object();  // the role's standard ticks, read with gridOf
  std::string scope = "all";
  std::vector<std::pair<std::string, Json>> presets;  // in the server's order
  std::vector<GridRow> rows;

  // A row without a text key or group is skipped; its lists read as empty when they are not lists.
  static RoleDefinition fromJson(const Json& json);
};

// The preset equals the grid: as many rows, and each preset row's actions all
// held by the grid's row (a missing row is empty) in a list of the same length.
bool sameGrid(const Json& preset, const Json& grid);
// The marked preset: the first equal to the grid, else the first. None without presets.
std::optional<std::size_t> markedPreset(const RoleDefinition& definition, const Json& grid);
// Scope is offered only for billing and custom roles, and only while ticking rows.
bool offersScope(const RoleDefinition& definition);
// Distinct groups in the order of their first row.
std::vector<std::string> groupsOf(const RoleDefinition& definition);

// Whether the row's ticks also govern every sale bill, besides the sale bills'
// own row: an owner who ticks cancel on such a row must be told so.
bool governsEverySale(const std::string& row);

enum class RowControl { limited, fullOrNothing, ticks };
RowControl controlOf(const GridRow& row);

// Whether the grid's row lists the action (a missing row lists none).
bool rowHolds(const Json& grid, const std::string& row, const std::string& action);

enum class Tick { on, off, lockedOn, lockedOff };
Tick tickOf(const GridRow& row, const Json& grid, const std::string& action);

// The grid with one action of one row set or cleared: the row's list taken as
// an ordered set (first occurrence kept), the action added at its end or
// removed, and every row left empty dropped from the copy.
Json toggled(const Json& grid, const std::string& row, const std::string& action, bool on);

}  // namespace tamvio::features::settings
