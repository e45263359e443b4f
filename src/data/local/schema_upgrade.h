#pragma once
// The upgrade path of a business database file: the fixed steps that bring a
// file of any older schema version to the current one. Data, not code: each
// step names the tables and indexes it creates and the columns it adds, whose
// definitions come from the table and index declarations.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tamvio::data::local {

struct UpgradeAction {
  // ReplaceIndexes drops an index (when there is one) and creates it again
  // by its current statement. UniqueUnlessBroken does the same for a unique
  // index, but makes its plain form when the stored rows break it.
  enum class Kind {
    AddColumns,
    CreateTables,
    CreateIndexes,
    ReplaceIndexes,
    UniqueUnlessBroken,
    CreateTriggers,
    RebuildItems
  };
  Kind kind;
  std::string_view table;                // AddColumns: the table
  std::vector<std::string_view> names;   // columns to add, or tables, indexes or triggers to create, in order
  std::int64_t onlyFromAtLeast = 0;      // guard: act only when the stored version is at least this
};

struct UpgradeStep {
  // The step runs when the stored version is below `below`; with `exactly`
  // set, only when it equals `below` (the rebuild of items for version 16).
  std::int64_t below;
  bool exactly;
  std::vector<UpgradeAction> actions;
};

// Every step, in the order in which they run.
const std::vector<UpgradeStep>& upgradeSteps();

}  // namespace tamvio::data::local
