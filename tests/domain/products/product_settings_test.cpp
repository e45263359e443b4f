/*
 * Checks how the stored item settings become a ProductSettings value and what saving that value
 * writes. Five optional columns enter through fromJson; the accessors expose the result, and
 * static functions turn its parts back into JSON. Reading is tolerant of wrong shapes but throws
 * on broken JSON, while writing normalises, so a round trip may shorten, trim or reorder what was
 * stored. Custom fields are tied to six numbered slots, and array position carries the slot number
 * in both directions.
 */
#include "domain/products/product_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tamvio::domain::products {
namespace {

using Json = nlohmann::ordered_json;

// The stored columns, what they read as, and what saving that value writes back.
TEST(ProductSettings, StoredTextsReadAndWriteBack) {
  struct Row {
    const char* label;
    // These four and the days below are passed to fromJson in this order; an empty optional stands
    // for a null column.
    std::optional<std::string_view> fields, switches, units, conversions;
    std::optional<std::int64_t> days;
    // read
    std::vector<CustomField> readFields;
    // Lists just the switches worth checking in a row, among them some that were never stored and
    // must read as off.
    std::vector<std::pair<const char*, bool>> on;  // switch -> on()
    std::vector<ShopUnit> readUnits;
    std::vector<UnitConversionRule> readConversions;
    std::int64_t readDays;
    // written back: item_custom_fields, item_settings, custom_units, unit_conversions
    const char* writtenFields;
    // Compared as dumped text, so the order of the keys counts as well as their values.
    const char* writtenSwitches;
    const char* writtenUnits;
    const char* writtenConversions;
  };
  // Null days become 30, but a stored 0 is kept as 0. Saved switches come out in a fixed order
  // instead of the stored one; "zzz" still answers true through on() yet is not written, and a
  // stored false is written while an unstored switch is left out. In the custom field row the text
  // "true" and the number 1 both read as false. Its blank first slot is written because a named
  // slot follows, but the blank third slot is cut off.
  const std::vector<Row> rows{
      {"all columns null", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       {}, {{"mrp", false}, {"batches", false}}, {}, {}, 30,
       "[]", "{}", "[]", "[]"},
      {"empty switches text reads as none", "[]", "", "[]", "[]", 0,
       {}, {{"mrp", false}}, {}, {}, 0,
       "[]", "{}", "[]", "[]"},
      {"switches not an object", std::nullopt, "[true]", std::nullopt, std::nullopt, 365,
       {}, {{"services", false}}, {}, {}, 365,
       "[]", "{}", "[]", "[]"},
      {"switches: stored order dropped, unknown keys dropped on saving", std::nullopt,
       R"({"zzz":true,"party_prices":true,"mrp":false,"services":true,"mrp_on_bills":true})", std::nullopt,
       std::nullopt, std::nullopt,
       {}, {{"party_prices", true}, {"mrp", false}, {"services", true}, {"wholesale", false}, {"zzz", true}}, {}, {}, 30,
       "[]", R"({"services":true,"mrp":false,"mrp_on_bills":true,"party_prices":true})", "[]", "[]"},
      {"custom fields: null name, exactly true, trailing blanks and untrimmed names",
       R"([{"name":null,"on":true},{"name":"  Size ","on":"true","print":true},{"name":" ","on":true,"print":1}])",
       R"({"custom_fields":true})", std::nullopt, std::nullopt, std::nullopt,
       {{1, "", true, false}, {2, "  Size ", false, true}, {3, " ", true, false}}, {{"custom_fields", true}}, {}, {},
       30,
       R"([{"name":"","on":true,"print":false},{"name":"Size","on":false,"print":true}])",
       R"({"custom_fields":true})", "[]", "[]"},
      {"custom fields beyond six are ignored",
       R"([{"name":"a"},{"name":"b"},{"name":"c"},{"name":"d"},{"name":"e"},{"name":"f"},{"name":"g"},{"name":"h"}])",
       std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       {{1, "a", false, false}, {2, "b", false, false}, {3, "c", false, false}, {4, "d", false, false},
        {5, "e", false, false}, {6, "f", false, false}},
       {}, {}, {}, 30,
       R"([{"name":"a","on":false,"print":false},{"name":"b","on":false,"print":false},)"
       R"({"name":"c","on":false,"print":false},{"name":"d","on":false,"print":false},)"
       R"({"name":"e","on":false,"print":false},{"name":"f","on":false,"print":false}])",
       "{}", "[]", "[]"},
      {"units and conversions in order, extra keys not kept", std::nullopt, std::nullopt,
       R"([{"name":"Bag","short":"bg","x":1},{"name":"Box","short":"bx"}])",
       R"([{"unit":"Bag","stock_unit":"kg","size_milli":50000},{"size_milli":250,"stock_unit":"kg","unit":"Pao"}])",
       7,
       {}, {}, {{"Bag", "bg"}, {"Box", "bx"}}, {{"Bag", "kg", 50000}, {"Pao", "kg", 250}}, 7,
       "[]", "{}", R"([{"name":"Bag","short":"bg"},{"name":"Box","short":"bx"}])",
       R"([{"unit":"Bag","stock_unit":"kg","size_milli":50000},{"unit":"Pao","stock_unit":"kg","size_milli":250}])"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const ProductSettings s = ProductSettings::fromJson(r.fields, r.switches, r.units, r.conversions, r.days);
    EXPECT_EQ(s.customFields(), r.readFields);
    // Streaming the key names the failing switch, since one row may check several.
    for (const auto& [key, on] : r.on) EXPECT_EQ(s.on(key), on) << key;
    EXPECT_EQ(s.units(), r.readUnits);
    EXPECT_EQ(s.conversions(), r.readConversions);
    EXPECT_EQ(s.batchWarningDays(), r.readDays);
    // The writers take the parts, not the settings object, so each is fed from the matching
    // accessor.
    EXPECT_EQ(ProductSettings::slotsJson(s.customFields()).dump(), r.writtenFields);
    EXPECT_EQ(ProductSettings::switchesJson(s.switches()).dump(), r.writtenSwitches);
    EXPECT_EQ(ProductSettings::unitsJson(s.units()).dump(), r.writtenUnits);
    EXPECT_EQ(ProductSettings::conversionsJson(s.conversions()).dump(), r.writtenConversions);
  }
}

// The columns are shared with other computers and versions: a value of
// another shape is passed over (a field keeps its slot), never thrown.
TEST(ProductSettings, WrongShapesArePassedOver) {
  struct Row { const char* label; const char* fields; const char* units; const char* conversions;
               // Counts of what survives reading: fields with a name, units and conversion rules.
               std::size_t slotsNamed; std::size_t units_; std::size_t rules; };
  // A bad element costs only itself: a field leaves its slot blank, while a unit or rule
  // disappears. In the last row the first rule lacks its stock unit and is skipped, the second is
  // kept, so one remains. The size 18446744073709551615 is 2^64 - 1, which no signed 64-bit
  // integer can hold, and the rule is passed over instead of wrapping to a negative size.
  const std::vector<Row> rows{
      {"fields not an array", R"({"name":"a"})", nullptr, nullptr, 0, 0, 0},
      {"fields text null", "null", nullptr, nullptr, 0, 0, 0},
      {"field not an object", R"(["a",{"name":"Size"}])", nullptr, nullptr, 1, 0, 0},
      {"field name a number", R"([{"name":5},{"name":"Shelf"}])", nullptr, nullptr, 1, 0, 0},
      {"unit without short", nullptr, R"([{"name":"Bag"},{"name":"Box","short":"bx"}])", nullptr, 0, 1, 0},
      {"unit short null", nullptr, R"([{"name":"Bag","short":null}])", nullptr, 0, 0, 0},
      {"rule size as text", nullptr, nullptr, R"([{"unit":"a","stock_unit":"b","size_milli":"5"}])", 0, 0, 0},
      {"rule size fractional", nullptr, nullptr, R"([{"unit":"a","stock_unit":"b","size_milli":1.5}])", 0, 0, 0},
      {"rule size past 64 bits", nullptr, nullptr,
       R"([{"unit":"a","stock_unit":"b","size_milli":18446744073709551615}])", 0, 0, 0},
      {"rule without stock unit", nullptr, nullptr,
       R"([{"unit":"a","size_milli":5},{"unit":"a","stock_unit":"b","size_milli":5}])", 0, 0, 1},
  };
  // Turns a null pointer into an empty optional; handing it straight to string_view would be
  // undefined.
  const auto opt = [](const char* t) { return t ? std::optional<std::string_view>(t) : std::nullopt; };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const ProductSettings s = ProductSettings::fromJson(opt(r.fields), std::nullopt, opt(r.units), opt(r.conversions));
    // There are six slots whatever was stored, so the size says nothing about what was read and
    // the named ones are counted instead.
    const auto slots = s.allSlots();
    EXPECT_EQ(std::count_if(slots.begin(), slots.end(), [](const CustomField& f) { return !f.name.empty(); }),
              static_cast<std::ptrdiff_t>(r.slotsNamed));
    EXPECT_EQ(s.units().size(), r.units_);
    EXPECT_EQ(s.conversions().size(), r.rules);
  }
  using ParseError = nlohmann::json::parse_error;
  EXPECT_THROW(ProductSettings::fromJson("", std::nullopt), ParseError);  // array texts: empty is not JSON
  // Empty switches text is accepted as no switches, but that leniency ends there: text that is
  // present and malformed throws, as it does for the array columns.
  EXPECT_THROW(ProductSettings::fromJson(std::nullopt, "{on"), ParseError);
  EXPECT_THROW(ProductSettings::fromJson(std::nullopt, std::nullopt, "[", std::nullopt), ParseError);

  // A switch that is not a bool reads as off and is left out on saving.
  const ProductSettings s = ProductSettings::fromJson(std::nullopt, R"({"mrp":1,"batches":null,"serials":true})");
  EXPECT_TRUE(s.on("serials"));
  EXPECT_FALSE(s.on("mrp"));
  EXPECT_FALSE(s.on("batches"));
  EXPECT_EQ(ProductSettings::switchesJson(s.switches()), (core::JsonObject{{"serials", true}}));
}

TEST(ProductSettings, ActiveFieldsNeedTheSwitchAndAName) {
  // Just the first and fourth entries are both named and on: the second has no name and the third
  // is off.
  const char* fields = R"([{"name":"Size","on":true},{"on":true},{"name":"Colour","on":false},{"name":"Shelf","on":true}])";
  const auto on = ProductSettings::fromJson(fields, R"({"custom_fields":true})");
  // Stops the test on a wrong count, because the lines below index into the result.
  ASSERT_EQ(on.activeFields().size(), 2u);
  EXPECT_EQ(on.activeFields()[0].slot, 1);
  EXPECT_EQ(on.activeFields()[1].name, "Shelf");
  EXPECT_TRUE(ProductSettings::fromJson(fields, R"({"custom_fields":false})").activeFields().empty());
  // A missing custom_fields switch hides the fields just as a false one does.
  EXPECT_TRUE(ProductSettings::fromJson(fields, std::nullopt).activeFields().empty());
}

TEST(ProductSettings, SlotsFillGapsAndWriteOnlyUpToTheLastName) {
  // A field in slot 3 alone has to be written behind two blank entries, because a reader numbers
  // fields by position and would otherwise take it for slot 1. Nothing is written for slots 4 to
  // 6, as no name follows.
  const std::vector<CustomField> onlyThird{{3, "Brand", true, true}};
  EXPECT_EQ(ProductSettings::slotsJson(onlyThird).dump(),
            R"([{"name":"","on":false,"print":false},{"name":"","on":false,"print":false},)"
            R"({"name":"Brand","on":true,"print":true}])");
  EXPECT_EQ(ProductSettings::slotsJson({{2, "  Size  ", false, false}}).dump(),
            R"([{"name":"","on":false,"print":false},{"name":"Size","on":false,"print":false}])");
  // The end of the array is set by the last name, not by the last slot used. With two blank names
  // nothing is left to write, and their on and print flags are lost with them.
  EXPECT_EQ(ProductSettings::slotsJson({{1, " ", true, true}, {4, "", true, false}}).dump(), "[]");
  // The first stored field of a slot wins; a field outside 1..6 takes no slot.
  EXPECT_EQ(ProductSettings::slotsJson({{1, "A", false, false}, {1, "B", false, false}, {7, "C", false, false}}).dump(),
            R"([{"name":"A","on":false,"print":false}])");
}

TEST(ProductSettings, AllSlotsAlwaysSix) {
  // The blank entries hold places 1 and 2, so "Third" is read as slot 3.
  const auto s = ProductSettings::fromJson(R"([{"name":""},{"name":""},{"name":"Third","on":true}])", std::nullopt);
  const std::vector<CustomField> slots = s.allSlots();
  ASSERT_EQ(slots.size(), 6u);
  // Position i holds slot i + 1, which lets callers index the result by slot number minus one.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(slots[i].slot, i + 1);
  EXPECT_EQ(slots[2], (CustomField{3, "Third", true, false}));
  EXPECT_EQ(slots[5], (CustomField{6, "", false, false}));
}

TEST(ProductSettings, WithOffLeavesTheOriginal) {
  const auto s = ProductSettings::fromJson(std::nullopt, R"({"customer_prices":true,"containers":true,"mrp":true})");
  // Returns a changed copy, so the same keys are checked on both objects below.
  const ProductSettings off = s.withOff({"customer_prices", "containers"});
  EXPECT_FALSE(off.on("customer_prices"));
  EXPECT_FALSE(off.on("containers"));
  EXPECT_TRUE(off.on("mrp"));
  EXPECT_TRUE(s.on("customer_prices"));
  EXPECT_TRUE(s.on("containers"));
  // Switched-off keys stay stored as an explicit false instead of being removed. The written order
  // is again the fixed one: mrp comes first although it was stored last.
  EXPECT_EQ(ProductSettings::switchesJson(off.switches()).dump(),
            R"({"mrp":true,"customer_prices":false,"containers":false})");
}

TEST(ProductSettings, CustomFieldHelpers) {
  const CustomField f{4, " Size ", true, true};
  // In use means switched on and named.
  EXPECT_TRUE(f.inUse());
  // A no-break space counts as blank, so a name that merely looks empty doesn't put a field in
  // use.
  EXPECT_FALSE((CustomField{4, "\u00A0", true, true}.inUse()));
  EXPECT_FALSE((CustomField{4, "Size", false, true}.inUse()));
  // An empty argument keeps the old value. The copy doesn't trim either: the next check still has
  // the spaces around "Size", which go only when slots are written.
  EXPECT_EQ(f.copyWith("Colour", std::nullopt), (CustomField{4, "Colour", true, true}));
  EXPECT_EQ(f.copyWith(std::nullopt, false), (CustomField{4, " Size ", false, true}));
}

TEST(ProductSettings, BatchWarningDaysTyped) {
  struct Row { const char* typed; std::optional<std::int64_t> days; };
  // Whole numbers are brought into 0 to 365 instead of being refused: -3 becomes 0 and 400 becomes
  // 365. A number too long for 64 bits also ends at 365, so overflow is not mistaken for bad
  // input. Text that isn't a whole number, such as "1.5" or nothing at all, gives no value, which
  // a caller can tell apart from a typed 0.
  const std::vector<Row> rows{{"45", 45},  {" 0 ", 0},          {"-3", 0},          {"400", 365},
                              {"99999999999999999999", 365}, {"1.5", std::nullopt}, {"", std::nullopt},
                              {"ten", std::nullopt}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    EXPECT_EQ(ProductSettings::batchWarningDaysFrom(r.typed), r.days);
  }
}

}  // namespace
}  // namespace tamvio::domain::products
