// What the rights grid editor shows and reports: preset marking, the ticks
// of locked and unlocked actions, and the grid after one tick.
#include "features/settings/rights_grid_rules.h"

#include <gtest/gtest.h>

namespace tamvio::features::settings {
namespace {

// Checks the rules behind the rights grid editor on plain JSON, without a widget. Role definitions
// and grids are written as text and parsed; markedPreset compares a grid with the presets, tickOf
// and controlOf say how a row is shown, and toggled returns the grid after one tick. Locks belong
// to showing: toggled is given a row key, an action and on or off, and no lock. Order matters in
// several places, for keys as well as for actions.
Json parsed(const char* text) { return Json::parse(text); }

RoleDefinition definition(const char* text) { return RoleDefinition::fromJson(parsed(text)); }

TEST(RightsGridRules, TheMarkedPresetIsTheFirstEqualGridElseTheFirst) {
  // "again" is "no_delete" with its actions swapped, so a grid can equal both and the first one
  // has to win. The order is the one written here; sorted by name, "again" would come first.
  const RoleDefinition admin = definition(R"({"role": "secondary_admin", "presets": {
      "delete": {"items": ["full"], "stock": ["full"]},
      "no_delete": {"items": ["view", "edit"], "stock": ["view"]},
      "again": {"items": ["edit", "view"], "stock": ["view"]}},
      "rows": [{"key": "items", "group": "items", "actions": ["view"]}]})");
  struct Row {
    const char* label;
    const char* grid;
    std::size_t marked;
  };
  // Index 0 stands for two outcomes: equal to the first preset, or equal to none. The last four
  // rows are the second kind.
  const Row rows[] = {
      {"equal to the first", R"({"items": ["full"], "stock": ["full"]})", 0},
      {"equal to the second in another order", R"({"stock": ["view"], "items": ["edit", "view"]})", 1},
      {"equal to two: the first of them", R"({"items": ["view", "edit"], "stock": ["view"]})", 1},
      {"one row more", R"({"items": ["full"], "stock": ["full"], "reports": ["view"]})", 0},
      {"a duplicate makes the list longer", R"({"items": ["view", "view"], "stock": ["view"]})", 0},
      {"a missing row is empty", R"({"items": ["view", "edit"], "reports": []})", 0},
      {"empty grid", "{}", 0},
  };
  for (const Row& row : rows) {
    // The label is added to a failure message, since the rows share one EXPECT.
    SCOPED_TRACE(row.label);
    EXPECT_EQ(markedPreset(admin, parsed(row.grid)), row.marked);
  }
  // Presets win over rows, and leave no scope to choose.
  EXPECT_EQ(admin.presets.size(), 3u);
  EXPECT_FALSE(offersScope(admin));
  // With an empty list of presets there is none to fall back on, so the answer is no value and not
  // 0.
  EXPECT_FALSE(markedPreset(definition(R"({"role": "billing", "presets": {}})"), parsed("{}")).has_value());
}

TEST(RightsGridRules, TicksShowLocksWithoutWritingThem) {
  const RoleDefinition billing = definition(R"({"role": "billing", "rows": [
      {"key": "sale_invoice", "group": "sale", "actions": ["view", "create", "delete"],
       "locked_on": ["view", "delete"], "locked_off": ["delete", "create"]},
      {"key": "counter", "group": "sale", "actions": ["view", "full"]},
      {"key": "reports", "group": "expenses_reports", "actions": ["view"], "limited": true},
      {"group": "sale", "actions": ["view"]},
      {"key": "items", "group": "items", "actions": "view"}]})");
  // The last row gives its actions as a text instead of a list. It is kept, with no actions.
  ASSERT_EQ(billing.rows.size(), 4u);  // the row without a key is skipped
  EXPECT_TRUE(offersScope(billing));
  // A group is named once, where it first appears: two of the kept rows belong to "sale".
  EXPECT_EQ(groupsOf(billing), (std::vector<std::string>{"sale", "expenses_reports", "items"}));
  EXPECT_EQ(controlOf(billing.rows[0]), RowControl::ticks);
  // This row offers "full" beside "view", unlike the first, which offers single actions and gets
  // ticks.
  EXPECT_EQ(controlOf(billing.rows[1]), RowControl::fullOrNothing);
  EXPECT_EQ(controlOf(billing.rows[2]), RowControl::limited);
  EXPECT_TRUE(billing.rows[3].actions.empty());

  const Json grid = parsed(R"({"sale_invoice": ["create"]})");
  const GridRow& sale = billing.rows[0];
  EXPECT_EQ(tickOf(sale, grid, "view"), Tick::lockedOn);    // shown ticked, absent from the grid
  EXPECT_EQ(tickOf(sale, grid, "delete"), Tick::lockedOn);  // on wins over off
  EXPECT_EQ(tickOf(sale, grid, "create"), Tick::lockedOff); // shown unticked, though the grid holds it
  // The grid has no entry for "counter", which reads as not ticked.
  EXPECT_EQ(tickOf(billing.rows[1], grid, "view"), Tick::off);
}

TEST(RightsGridRules, OneTickChangesOnlyItsActionAndDropsEmptyRows) {
  struct Row {
    const char* label;
    const char* grid;
    const char* row;
    const char* action;
    bool on;
    const char* expected;
  };
  // Expected grids follow from three steps seen together: duplicates fold, the one action is added
  // or taken, and rows left empty are dropped. For example edit, view, edit with "share" added
  // gives edit, view, share.
  const Row rows[] = {
      {"adds at the end", R"({"items": ["view"]})", "items", "edit", true, R"({"items": ["view", "edit"]})"},
      {"a new row", R"({"items": ["view"]})", "stock", "view", true, R"({"items": ["view"], "stock": ["view"]})"},
      {"already there", R"({"items": ["edit", "view"]})", "items", "view", true, R"({"items": ["edit", "view"]})"},
      {"duplicates fold, first place kept", R"({"items": ["edit", "view", "edit"]})", "items", "share", true,
       R"({"items": ["edit", "view", "share"]})"},
      {"the last action takes the row", R"({"items": ["view"], "stock": ["full"]})", "items", "view", false,
       R"({"stock": ["full"]})"},
      {"other empty rows go too", R"({"items": [], "stock": ["view"]})", "stock", "edit", true,
       R"({"stock": ["view", "edit"]})"},
      {"an action the row does not offer stays", R"({"items": ["print", "view"]})", "items", "view", false,
       R"({"items": ["print"]})"},
      {"full does not tick the others", R"({"counter": ["view"]})", "counter", "full", true,
       R"({"counter": ["view", "full"]})"},
      {"clearing full keeps the others", R"({"counter": ["view", "full"]})", "counter", "full", false,
       R"({"counter": ["view"]})"},
      {"create does not tick view", "{}", "sale_invoice", "create", true, R"({"sale_invoice": ["create"]})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Both sides are dumped from parsed JSON, so spacing does not count but the order of actions
    // does.
    EXPECT_EQ(toggled(parsed(row.grid), row.row, row.action, row.on).dump(), parsed(row.expected).dump());
  }
}

// Only a row that governs sale bills besides their own row is told to reach every sale.
TEST(RightsGridRules, OnlyTheCounterRowReachesEverySaleBill) {
  // A key the rules do not know answers false like the ordinary rows.
  for (const char* row : {"sale_invoice", "sale_docs", "sale_order", "purchase_docs", "reports", "unknown"}) {
    EXPECT_FALSE(governsEverySale(row)) << row;
  }
  EXPECT_TRUE(governsEverySale("counter"));
}

TEST(RightsGridRules, AnyValueReadsAsAGrid) {
  // A list at the top has no rows to read, so it gives an empty grid, as null does below.
  EXPECT_EQ(gridOf(parsed(R"(["items"])")), Json::object());
  EXPECT_EQ(gridOf(Json()), Json::object());
  // "items" is dropped because its value is a text, and the 2 is dropped from "stock". The empty
  // "reports" stays here, whereas toggled would remove it.
  EXPECT_EQ(gridOf(parsed(R"({"items": "view", "stock": ["view", 2, "edit"], "reports": []})")).dump(),
            R"({"stock":["view","edit"],"reports":[]})");
}

}  // namespace
}  // namespace tamvio::features::settings
