/*
 * Checks which columns of a bill are ticked, which can be switched, how they are ordered and what
 * headings they show. Each test builds a ColumnChoices from saved columns and a set of facts (edit
 * right, GST, custom field names, product settings), then reads back rows, visible keys, cells or
 * the result. What is shown can differ from the saved on flag, so several tests cover both. Case
 * tables build a new object per row, so no change carries over.
 */
#include "features/bill/rules/column_choices.h"

#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "column_keys.h"

namespace tamvio::features::billpage {
namespace {

using domain::printing::ColumnGroup;
using domain::printing::TableColumn;
using domain::products::ProductSettings;

// No custom field names or field JSON are passed, so a test varies only the edit right, GST and
// the switches. With "{}" batch tracking counts as off.
ColumnChoiceFacts facts(bool gstShop, const char* switches = "{}", bool editable = true) {
  return ColumnChoiceFacts{editable, gstShop, {}, ProductSettings::fromJson(std::nullopt, switches)};
}

TEST(ColumnChoices, EachRowsTickFieldAndNoteFollowDataLockAndRight) {
  // Some saved flags differ from the expected tick: qty is off but must show ticked, and batch is
  // on but must show unticked without tracking.
  const std::vector<TableColumn> columns{{"sno", true, {}},   {"name", true, {}},     {"hsn", false, {}},
                                         {"batch", true, {}}, {"brand", false, {}},   {"qty", false, {}},
                                         {"gst_pct", false, {}}, {"gst_amt", true, {}}, {"discount", true, {}}};
  struct Case {
    const char* what;
    ColumnChoiceFacts facts;
    std::string key;
    // The braces in the cases read: ticked, tick can be changed, field open, note.
    ColumnRowState state;
  };
  using N = ColumnNote;
  // hsn and batch each appear both locked and free. The read-only gst_amt row shows that losing
  // the edit right closes the field but keeps the GST note.
  const Case cases[] = {
      {"a free column keeps its own switch", facts(false), "brand", {false, true, true, N::none}},
      {"switched on", facts(false), "sno", {true, true, true, N::none}},
      {"name is always on", facts(false), "name", {true, false, true, N::alwaysOn}},
      {"quantity switched off still shows ticked", facts(true), "qty", {true, false, true, N::alwaysOn}},
      {"hsn is free without GST", facts(false), "hsn", {false, true, true, N::none}},
      {"hsn is needed on a GST bill", facts(true), "hsn", {true, false, true, N::neededForGst}},
      {"GST % is needed on a GST bill", facts(true), "gst_pct", {true, false, true, N::neededForGst}},
      {"without batch tracking the batch is off and fixed, its on flag aside", facts(true), "batch",
       {false, false, false, N::needsSetting}},
      {"with batch tracking it is the column's own", facts(false, R"({"batches":true})"), "batch",
       {true, true, true, N::none}},
      {"read-only: nothing changes", facts(false, "{}", false), "discount", {true, false, false, N::none}},
      {"read-only and locked", facts(true, "{}", false), "gst_amt", {true, false, false, N::neededForGst}},
  };
  for (const Case& c : cases) {
    const ColumnChoices choices(columns, c.facts);
    EXPECT_EQ(choices.row(c.key), c.state) << c.what;
  }
}

TEST(ColumnChoices, SwitchingChangesOnlyTickableColumns) {
  // These facts give three different locks: name is always on, batch lacks its setting, hsn is
  // needed for GST. Only brand is free.
  ColumnChoices choices({{"name", true, {}}, {"batch", true, {}}, {"hsn", true, {}}, {"brand", false, {}}},
                        facts(true));
  EXPECT_FALSE(choices.setOn("name", false));
  EXPECT_FALSE(choices.setOn("batch", false));  // not recorded: its saved flag stays
  EXPECT_FALSE(choices.setOn("hsn", false));    // needed on a GST bill
  EXPECT_TRUE(choices.setOn("brand", true));
  EXPECT_EQ(choices.result(), (std::vector<TableColumn>{
                                  {"name", true, {}}, {"batch", true, {}}, {"hsn", true, {}}, {"brand", true, {}}}));
  // brand is free to switch in an editable list, so this refusal comes from the missing edit
  // right.
  ColumnChoices readOnly({{"brand", false, {}}}, facts(false, "{}", false));
  EXPECT_FALSE(readOnly.setOn("brand", true));
  EXPECT_FALSE(readOnly.columns().front().on);
}

TEST(ColumnChoices, CustomFieldsGetRowsByNameAndShowWhileInUse) {
  const std::vector<TableColumn> columns{{"name", true, {}},    {"field_1", true, {}}, {"field_2", true, {}},
                                         {"field_3", true, {}}, {"source_no", false, {}}, {"amount", true, {}}};
  // Position decides the match: entry 0 names field_1, entry 1 field_2 and entry 2 field_3, so
  // field_2 is unnamed.
  const std::vector<std::optional<std::string>> names{"Colour", std::nullopt, "Size"};
  const char* fields = R"([{"name":"Colour","on":true},{"name":"","on":true},{"name":"Size","on":false}])";
  ColumnChoiceFacts in{true, false, names, ProductSettings::fromJson(fields, R"({"custom_fields":true})")};
  const ColumnChoices on(columns, in);
  // A row depends on the name, not on use: field_3 is listed though its slot is off, while unnamed
  // field_2 is left out though its flag is on.
  EXPECT_EQ(on.rowsOf(ColumnGroup::more), (Keys{"field_1", "field_3", "source_no"}));
  EXPECT_EQ(on.visibleKeys(), (Keys{"name", "field_1", "amount"}));  // field 3's slot is not in use

  ColumnChoiceFacts off = in;
  // Only the overall switch changes. The rows stay because the names do, but field_1 is no longer
  // visible even though its own slot is on.
  off.items = ProductSettings::fromJson(fields, R"({"custom_fields":false})");
  const ColumnChoices switchedOff(columns, off);
  EXPECT_EQ(switchedOff.rowsOf(ColumnGroup::more), (Keys{"field_1", "field_3", "source_no"}));
  EXPECT_EQ(switchedOff.visibleKeys(), (Keys{"name", "amount"}));

  const auto texts = l10n::localizationsFor("en");
  EXPECT_EQ(columnTitle(*texts, "field_1", names), "Colour");
  EXPECT_EQ(columnTitle(*texts, "field_2", names), "Your product field 2");
  // names has three entries, so field_6 lies past the end and must fall back to a numbered title
  // like the unnamed field_2.
  EXPECT_EQ(columnTitle(*texts, "field_6", names), "Your product field 6");
}

TEST(ColumnChoices, DraggingMovesAmongVisibleColumnsAndLeavesHiddenOnesInPlace) {
  // batch (no batch tracking), code (off) and mrp (no MRP) are hidden.
  const std::vector<TableColumn> columns{{"batch", true, {}}, {"sno", true, {}}, {"name", true, {}},
                                         {"code", false, {}}, {"qty", true, {}}, {"price", true, {}},
                                         {"amount", true, {}}, {"mrp", true, {}}};
  struct Case {
    const char* what;
    bool editable;
    // Both positions count visible columns only: sno 0, name 1, qty 2, price 3, amount 4. The
    // target is the place after the column is lifted out, so 1 to 2 turns sno, name, qty into sno,
    // qty, name.
    std::size_t from;
    std::size_t to;
    bool moved;
    Keys order;
  };
  const Keys unchanged{"batch", "sno", "name", "code", "qty", "price", "amount", "mrp"};
  const Case cases[] = {
      {"the last to the front: before the first visible, after a hidden one", true, 4, 0, true,
       {"batch", "amount", "sno", "name", "code", "qty", "price", "mrp"}},
      {"the first to the end: after the last visible, before a hidden one", true, 0, 4, true,
       {"batch", "name", "code", "qty", "price", "amount", "sno", "mrp"}},
      {"past the end counts as the end", true, 0, 99, true,
       {"batch", "name", "code", "qty", "price", "amount", "sno", "mrp"}},
      {"one to the right", true, 1, 2, true, {"batch", "sno", "code", "qty", "name", "price", "amount", "mrp"}},
      {"one to the left, past a hidden column", true, 2, 1, true,
       {"batch", "sno", "qty", "name", "code", "price", "amount", "mrp"}},
      {"dropped where it was", true, 2, 2, false, unchanged},
      {"no such visible column", true, 5, 0, false, unchanged},
      {"read-only", false, 4, 0, false, unchanged},
  };
  for (const Case& c : cases) {
    ColumnChoices choices(columns, facts(false, "{}", c.editable));
    // A drop in the same place returns false just as a refused one does, so true means the order
    // changed.
    EXPECT_EQ(choices.move(c.from, c.to), c.moved) << c.what;
    // Hidden columns are compared too, since a wrong insertion point beside one would not show in
    // the visible order.
    EXPECT_EQ(keysOf(choices.result()), c.order) << c.what;
  }
}

TEST(ColumnChoices, DoneGivesEveryColumnWithItsTypedHeadingTrimmed) {
  ColumnChoices choices({{"sno", true, {"No."}}, {"name", true, {}}, {"batch", false, {"Lot"}}, {"qty", true, {}}},
                        facts(false));
  const auto texts = l10n::localizationsFor("en");
  EXPECT_EQ(choices.heading("sno"), "No.");
  // Spaces alone count as no heading: the shown heading falls back to the built-in title and the
  // result holds none.
  choices.setHeading("sno", "   ");
  choices.setHeading("name", "  Item name ");
  EXPECT_EQ(choices.shownHeading(*texts, "sno"), "#");
  EXPECT_EQ(choices.shownHeading(*texts, "name"), "Item name");
  EXPECT_EQ(choices.result(), (std::vector<TableColumn>{
                                  {"sno", true, {}}, {"name", true, {"Item name"}}, {"batch", false, {"Lot"}},
                                  {"qty", true, {}}}));
}

// The sample's cells: the visible columns in the working order, each under
// the heading shown, marked as draggable only where the columns can move.
TEST(ColumnChoices, TheSampleCellsFollowTheVisibleColumnsAndTheirHeadings) {
  const auto texts = l10n::localizationsFor("en");
  const std::vector<TableColumn> columns{{"sno", true, {}}, {"name", true, {}}, {"batch", true, {}}, {"qty", true, {}}};
  for (const bool editable : {true, false}) {
    SCOPED_TRACE(editable ? "editable" : "read only");
    // The heading is set in the read-only round too and "Item" is still expected, so setHeading
    // does not depend on the edit right.
    ColumnChoices choices(columns, facts(false, "{}", editable));
    choices.setHeading("name", " Item ");
    const std::string mark = editable ? "\u2261 " : "";
    EXPECT_EQ(choices.sampleCells(*texts),
              (std::vector<SampleCell>{{"sno", mark + "#", "#"}, {"name", mark + "Item", "Item"},
                                       {"qty", mark + choices.shownHeading(*texts, "qty"),
                                        choices.shownHeading(*texts, "qty")}}))
        << "batch holds no data without batch tracking";
  }
}

}  // namespace
}  // namespace tamvio::features::billpage
