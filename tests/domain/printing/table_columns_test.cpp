/*
 * Pins down how the columns of a printed bill table are read, ordered, switched and headed. Stored
 * entries go through TableColumn::fromJson, which drops an entry it can't use, and toJson writes
 * the kept ones back. TableColumns::resolve then builds the full list of thirty keys, either by
 * filling gaps in a stored list or, without one, from the bill switches and the item settings. The
 * remaining tests cover the questions asked about single keys: what shows, what is locked, what
 * can be recorded, and which neighbours share a group. The tests share no state and need no order,
 * since each builds its own inputs.
 */
#include "domain/printing/table_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamvio::domain::printing {
namespace {

using products::ProductSettings;

// Flattens a column list into one string so that order, switch state and label are compared in a
// single expectation. A trailing minus marks a column that is off and a label follows in brackets:
// {"name", true, "Goods"} gives "name(Goods)", and {"sno", false} without a label gives "sno-".
std::string keysOf(const std::vector<TableColumn>& columns) {
  std::string text;
  for (const TableColumn& column : columns) {
    if (!text.empty()) text += ' ';
    text += column.key;
    if (!column.on) text += '-';
    if (column.label) text += "(" + *column.label + ")";
  }
  return text;
}

core::JsonObject switches(const char* text) { return core::JsonObject::parse(text); }

TEST(TableColumn, ReadsAndWritesStoredEntries) {
  struct Row {
    const char* label;
    const char* stored;
    // Empty when fromJson drops the entry.
    std::optional<TableColumn> read;
    const char* written;  // toJson of the entry read
  };
  // A missing or null "on" counts as on, so an entry holding just a key is a visible column.
  // Labels are treated unevenly: a blank one becomes none while reading, but " M.R.P. " keeps its
  // spaces in memory and loses them in toJson, so reading that text back gives a value unequal to
  // the first.
  const std::vector<Row> rows{
      {"full", R"({"key":"hsn","on":false,"label":"HSN/SAC"})", TableColumn{"hsn", false, "HSN/SAC"},
       R"({"key":"hsn","on":false,"label":"HSN/SAC"})"},
      {"on missing is on", R"({"key":"qty"})", TableColumn{"qty", true, std::nullopt}, R"({"key":"qty","on":true})"},
      {"on null is on", R"({"key":"qty","on":null,"label":null})", TableColumn{"qty", true, std::nullopt},
       R"({"key":"qty","on":true})"},
      {"blank label is none", R"({"key":"mrp","label":"   "})", TableColumn{"mrp", true, std::nullopt},
       R"({"key":"mrp","on":true})"},
      {"label kept unchanged, written trimmed", R"({"key":"mrp","label":" M.R.P. "})",
       TableColumn{"mrp", true, " M.R.P. "}, R"({"key":"mrp","on":true,"label":"M.R.P."})"},
      {"unknown key dropped", R"({"key":"colour","on":true})", std::nullopt, ""},
      {"key of the wrong case dropped", R"({"key":"HSN"})", std::nullopt, ""},
      {"key that is not text dropped", R"({"key":3})", std::nullopt, ""},
      {"no key dropped", R"({"on":true})", std::nullopt, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const auto column = TableColumn::fromJson(core::JsonObject::parse(row.stored));
    EXPECT_EQ(column, row.read);
    // A dropped entry has no column to write, so its empty written text is not compared and the
    // empty optional is not dereferenced.
    if (column) {
      EXPECT_EQ(column->toJson().dump(), row.written);
    }
  }
}

// A wrong type spoils just its own member: "yes" falls back to on, and the label 5 falls back to
// none while the false beside it is still honoured.
TEST(TableColumn, WrongTypesOfOnAndLabelReadAsTheirDefaults) {
  EXPECT_EQ(TableColumn::fromJson(core::JsonObject::parse(R"({"key":"qty","on":"yes"})")),
            (TableColumn{"qty", true, std::nullopt}));
  EXPECT_EQ(TableColumn::fromJson(core::JsonObject::parse(R"({"key":"qty","on":false,"label":5})")),
            (TableColumn{"qty", false, std::nullopt}));
}

TEST(TableColumn, CopiesWithChanges) {
  const TableColumn column{"mrp", true, "Max"};
  EXPECT_EQ(column.copyWith(false), (TableColumn{"mrp", false, "Max"}));
  // An empty first argument means keep the current state, which is why it can't also serve to
  // reset one.
  EXPECT_EQ(column.copyWith(std::nullopt, "Rate"), (TableColumn{"mrp", true, "Rate"}));
  // Since an empty label would mean unchanged, removing one takes the separate third flag, and
  // that flag wins over a label passed in the same call.
  EXPECT_EQ(column.copyWith(std::nullopt, "Rate", true), (TableColumn{"mrp", true, std::nullopt}));
}

TEST(TableColumns, CataloguesThirtyKeysInTwoOrders) {
  EXPECT_EQ(TableColumns::all().size(), 30u);
  EXPECT_EQ(TableColumns::standardOrder().size(), 30u);
  // Sorting copies and comparing them shows that both lists hold the same keys, whatever their
  // order. A key added to one list alone fails here.
  std::vector<std::string_view> sortedAll = TableColumns::all();
  std::vector<std::string_view> sortedStandard = TableColumns::standardOrder();
  std::sort(sortedAll.begin(), sortedAll.end());
  std::sort(sortedStandard.begin(), sortedStandard.end());
  EXPECT_EQ(sortedAll, sortedStandard);
  // The same key sits at index 7 in one list and 18 in the other, so the two orders are not
  // interchangeable.
  EXPECT_EQ(TableColumns::all()[7], "mrp");
  EXPECT_EQ(TableColumns::standardOrder()[18], "mrp");
  EXPECT_EQ(TableColumns::details().size(), 16u);
  EXPECT_TRUE(TableColumns::isDetail("source_no"));
  EXPECT_FALSE(TableColumns::isDetail("mrp"));
  EXPECT_EQ(TableColumns::groupOf("field_4"), ColumnGroup::more);
  EXPECT_EQ(TableColumns::groupOf("taxable"), ColumnGroup::amounts);
  EXPECT_EQ(TableColumns::groupOf("nope"), std::nullopt);
}

// A stored list keeps its own order, and each missing key is put in, switched off, right behind
// its nearest predecessor in the standard order.
TEST(TableColumns, ResolvesStoredListsByInsertingWhatIsMissing) {
  const ProductSettings items;
  const auto none = core::JsonObject::object();
  const std::vector<TableColumn> stored{{"amount", true, std::nullopt}, {"name", true, "Goods"}};
  // The sno switch is true, yet sno comes out off: once a list is stored, the switches don't turn
  // on the keys it lacks. Code follows name, its standard predecessor, while amount stays in front
  // because it was stored there.
  EXPECT_EQ(keysOf(TableColumns::resolve(stored, switches(R"({"sno":true})"), items)),
            "sno- amount name(Goods) code- hsn- batch- expiry- mfg- model_no- brand- serials- description- "
            "field_1- field_2- field_3- field_4- field_5- field_6- source_no- mrp- qty- unit- price- discount_pct- "
            "discount- price_before_tax- taxable- gst_pct- gst_amt- final_price-");
  // A key whose standard predecessors are all missing goes first, and keys
  // put in earlier count as predecessors.
  const std::vector<TableColumn> tail{{"final_price", true, std::nullopt}, {"qty", false, std::nullopt}};
  // Here amount lands directly behind final_price, its predecessor, and so ahead of the stored
  // qty. Unit follows qty, and the chain from price to gst_amt then grows from unit, each key
  // hanging on the one just inserted.
  EXPECT_EQ(keysOf(TableColumns::resolve(tail, none, items)),
            "sno- name- code- hsn- batch- expiry- mfg- model_no- brand- serials- description- field_1- field_2- "
            "field_3- field_4- field_5- field_6- source_no- mrp- final_price amount- qty- unit- price- discount_pct- "
            "discount- price_before_tax- taxable- gst_pct- gst_amt-");
}

TEST(TableColumns, ResolvesDefaultsFromSwitchesAndItemSettings) {
  // The outcome with no switch and no item setting stored, reused by the rows whose input must
  // change nothing. A missing switch does not mean off: sno, hsn and the gst columns are on here.
  const std::string all =
      "sno name code- hsn batch expiry mfg- model_no brand- serials description- field_1- field_2- field_3- "
      "field_4- field_5- field_6- source_no- mrp- qty unit price discount_pct discount price_before_tax- taxable- "
      "gst_pct gst_amt final_price- amount";
  struct Row {
    const char* label;
    const char* switches;
    const char* customFields;
    const char* itemSwitches;
    std::string keys;
  };
  // One switch can govern two columns: discount turns off discount_pct and discount, and gst turns
  // off gst_pct and gst_amt. For mrp, the item setting turns the column on when no switch is
  // stored, but a stored false beats it. In the custom field row, Size prints although its own
  // "on" is false, and the second slot stays off although its "on" is true, giving field_1 and
  // field_3.
  const std::vector<Row> rows{
      {"nothing switched", "{}", nullptr, nullptr, all},
      {"an empty list is nothing stored", "{}", nullptr, nullptr, all},
      {"switches off", R"({"sno":false,"discount":false,"gst":false,"hsn":false,"unit":false})", nullptr, nullptr,
       "sno- name code- hsn- batch expiry mfg- model_no brand- serials description- field_1- field_2- field_3- "
       "field_4- field_5- field_6- source_no- mrp- qty unit- price discount_pct- discount- price_before_tax- "
       "taxable- gst_pct- gst_amt- final_price- amount"},
      {"mrp and description from the item settings", "{}", nullptr,
       R"({"mrp_on_bills":true,"description_on_bills":true})",
       "sno name code- hsn batch expiry mfg- model_no brand- serials description field_1- field_2- field_3- "
       "field_4- field_5- field_6- source_no- mrp qty unit price discount_pct discount price_before_tax- taxable- "
       "gst_pct gst_amt final_price- amount"},
      {"mrp switched off wins", R"({"mrp":false})", nullptr, R"({"mrp_on_bills":true})", all},
      {"custom fields by their print switch only",
       "{}", R"([{"name":"Size","on":false,"print":true},{"name":"","on":true,"print":false},{"name":"Fit","print":true}])",
       nullptr,
       "sno name code- hsn batch expiry mfg- model_no brand- serials description- field_1 field_2- field_3 "
       "field_4- field_5- field_6- source_no- mrp- qty unit price discount_pct discount price_before_tax- taxable- "
       "gst_pct gst_amt final_price- amount"},
      {"custom fields switched off", R"({"custom_fields":false})", R"([{"name":"Size","on":true,"print":true}])",
       nullptr, all},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // The null check matters because building a string_view from a null pointer is undefined; a
    // null here stands for a column that holds nothing.
    const auto items = ProductSettings::fromJson(row.customFields ? std::optional<std::string_view>(row.customFields)
                                                                  : std::nullopt,
                                                 row.itemSwitches ? std::optional<std::string_view>(row.itemSwitches)
                                                                  : std::nullopt);
    EXPECT_EQ(keysOf(TableColumns::resolve(std::nullopt, switches(row.switches), items)), row.keys);
    // Every row runs a second time with an empty list, which must give the same columns as no list
    // at all instead of thirty switched-off ones.
    EXPECT_EQ(keysOf(TableColumns::resolve(std::vector<TableColumn>{}, switches(row.switches), items)), row.keys);
  }
  // a switch stored as anything but a bool reads as not stored
  EXPECT_EQ(keysOf(TableColumns::resolve(std::nullopt, switches(R"({"sno":"off"})"), ProductSettings())),
            keysOf(TableColumns::resolve(std::nullopt, switches("{}"), ProductSettings())));
}

TEST(TableColumns, DecidesWhatShowsAndWhatIsLocked) {
  const TableColumn offGst{"gst_pct", false, std::nullopt};
  const TableColumn offHsn{"hsn", false, std::nullopt};
  const TableColumn offPrice{"price", false, std::nullopt};
  const TableColumn offMrp{"mrp", false, std::nullopt};
  // A locked column shows even when its own state is off. The second argument decides this for the
  // gst columns, so the same offGst is shown with true and hidden with false.
  EXPECT_TRUE(TableColumns::shows(offGst, true));
  EXPECT_FALSE(TableColumns::shows(offGst, false));
  EXPECT_FALSE(TableColumns::shows(offHsn, false));
  EXPECT_FALSE(TableColumns::shows(offHsn, false, true));
  // Price is shown with the second argument false, so its lock doesn't depend on tax, unlike that
  // of gst_pct.
  EXPECT_TRUE(TableColumns::shows(offPrice, false));
  EXPECT_FALSE(TableColumns::shows(offMrp, true, true));
  EXPECT_TRUE(TableColumns::shows(TableColumn{"mrp", true, std::nullopt}, false));
  EXPECT_TRUE(TableColumns::locked("unit", false));
  EXPECT_FALSE(TableColumns::locked("gst_amt", false));
  EXPECT_TRUE(TableColumns::locked("gst_amt", true));
}

TEST(TableColumns, KnowsWhatBillsCanRecord) {
  // The second slot is switched on but its name is a single space, which separates the name
  // condition from the switch condition in the checks below.
  const auto items = ProductSettings::fromJson(R"([{"name":"Size","on":true},{"name":" ","on":true}])",
                                               R"({"custom_fields":true,"batches":true})");
  EXPECT_EQ(TableColumns::needs("expiry"), "batches");
  EXPECT_EQ(TableColumns::needs("field_2"), "custom_fields");
  EXPECT_EQ(TableColumns::needs("qty"), std::nullopt);
  EXPECT_TRUE(TableColumns::recorded("field_1", items));
  EXPECT_FALSE(TableColumns::recorded("field_2", items));  // a blank name is not in use
  // The batches switch covers mfg as well as expiry, while serials has no switch stored here and
  // so can't be recorded.
  EXPECT_TRUE(TableColumns::recorded("mfg", items));
  EXPECT_FALSE(TableColumns::recorded("serials", items));
  // Brand is recorded although neither stored switch mentions it.
  EXPECT_TRUE(TableColumns::recorded("brand", items));
  // The field is named and on, as before, but the custom_fields switch is missing. Both levels
  // have to agree before a field counts as recorded.
  const auto off = ProductSettings::fromJson(R"([{"name":"Size","on":true}])", R"({})");
  EXPECT_FALSE(TableColumns::recorded("field_1", off));
}

TEST(TableColumns, HeadsColumns) {
  const std::vector<std::optional<std::string>> two{"Size", std::nullopt};
  const std::vector<std::optional<std::string>> three{"Size", "Colour", "Fit"};
  // Field numbers start at 1 and list positions at 0, so field_3 looks at position 2, past the end
  // of a two-name list, and falls back to "Field 3". A slot that exists without a name gets the
  // same fallback.
  EXPECT_EQ(TableColumns::printedHeading("field_3", two), "Field 3");
  EXPECT_EQ(TableColumns::printedHeading("field_2", two), "Field 2");
  EXPECT_EQ(TableColumns::printedHeading("field_3", three), "Fit");
  EXPECT_EQ(TableColumns::printedHeading("source_no", three), "Challan / Order");
  // An unknown key is returned as its own heading.
  EXPECT_EQ(TableColumns::printedHeading("colour", three), "colour");
}

TEST(TableColumns, ReadsFieldNames) {
  EXPECT_TRUE(TableColumns::fieldNamesOf(std::nullopt).empty());
  // Slots without a usable name stay in the result as empty entries, because a name's position is
  // its field number. Dropping them would move later names to the wrong field.
  EXPECT_EQ(TableColumns::fieldNamesOf(R"([{"name":" Size "},{"name":"  "},{},{"name":null}])"),
            (std::vector<std::optional<std::string>>{"Size", std::nullopt, std::nullopt, std::nullopt}));
  // Text that isn't valid JSON throws, whereas valid JSON of an unexpected shape is tolerated.
  EXPECT_THROW(TableColumns::fieldNamesOf("[{"), nlohmann::json::parse_error);
  // other shapes: no names, or a slot without a name
  EXPECT_TRUE(TableColumns::fieldNamesOf(R"({"name":"Size"})").empty());
  // The bare string and the numeric name each use up a slot, so "Shelf" stays at position 2 and
  // belongs to field_3.
  EXPECT_EQ(TableColumns::fieldNamesOf(R"(["Size",{"name":1},{"name":"Shelf"}])"),
            (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt, "Shelf"}));
}

TEST(TableColumns, GroupsPairsThatStandTogether) {
  const auto keysOfGroups = [](const std::vector<std::string>& keys) {
    std::string text;
    // Grouping works on any element type through a function that gives the key; here the elements
    // are the keys themselves.
    for (const auto& group : TableColumns::grouped(keys, [](const std::string& k) { return k; })) {
      text += "[";
      for (std::size_t i = 0; i < group.size(); ++i) text += (i ? " " : "") + group[i];
      text += "]";
    }
    return text;
  };
  // The two halves of a pair join in either order and keep the order given. They must be direct
  // neighbours, so in the next check qty between them leaves three groups of one.
  EXPECT_EQ(keysOfGroups({"discount", "discount_pct", "qty", "gst_amt"}), "[discount discount_pct][qty][gst_amt]");
  EXPECT_EQ(keysOfGroups({"discount_pct", "qty", "discount"}), "[discount_pct][qty][discount]");
  // A group closes once its pair is complete, so the third key starts a new group even though it
  // would pair with the gst_amt before it.
  EXPECT_EQ(keysOfGroups({"gst_pct", "gst_amt", "gst_pct"}), "[gst_pct gst_amt][gst_pct]");
  EXPECT_EQ(keysOfGroups({}), "");
  EXPECT_TRUE(TableColumns::isTaxPair("gst_amt"));
  // Discount pairs up in grouping too, but it is not a tax pair.
  EXPECT_FALSE(TableColumns::isTaxPair("discount"));
}

}  // namespace
}  // namespace tamvio::domain::printing
