/*
 * Checks how a firm's stored JSON text and its GST mode together decide the tax switches. The same
 * text is read under several modes, because a mode can override what is stored or supply the
 * default when nothing usable is stored.
 */
#include "domain/tax/tax_switches.h"

#include <gtest/gtest.h>

namespace tamvio::domain::tax {
namespace {

// What each stored text reads as, for a regular firm and for one without GST.
TEST(TaxSwitches, StoredTextsToSwitches) {
  struct Row {
    const char* label;
    std::optional<std::string_view> text;
    // tds, tcs, placeOfSupply, hsn when regular; placeOfSupply, hsn when "none"
    bool tds, tcs, placeRegular, hsnRegular, placeNone, hsnNone;
  };
  // With nothing usable stored, tds and tcs are off and hsn is on. The mode wins in two places: a
  // regular firm keeps hsn on even when false is stored, and a firm without GST keeps
  // placeOfSupply off even when true is stored.
  const std::vector<Row> rows{
      {"null", std::nullopt, false, false, true, true, false, true},
      {"empty", "", false, false, true, true, false, true},
      {"not an object", "[true]", false, false, true, true, false, true},
      {"all on", R"({"tds":true,"tcs":true,"place_of_supply":true,"hsn":true})", true, true, true, true, false, true},
      {"all off", R"({"tds":false,"tcs":false,"place_of_supply":false,"hsn":false})", false, false, false, true, false,
       false},
      {"unknown keys ignored", R"({"other":1})", false, false, true, true, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const TaxSwitches regular = TaxSwitches::of("regular", r.text);
    EXPECT_EQ(regular.tds(), r.tds);
    EXPECT_EQ(regular.tcs(), r.tcs);
    EXPECT_EQ(regular.placeOfSupply(), r.placeRegular);
    EXPECT_EQ(regular.hsn(), r.hsnRegular);
    const TaxSwitches none = TaxSwitches::of("none", r.text);
    EXPECT_EQ(none.tds(), r.tds);
    EXPECT_EQ(none.placeOfSupply(), r.placeNone);
    EXPECT_EQ(none.hsn(), r.hsnNone);
  }
  EXPECT_FALSE(TaxSwitches::of("composition", R"({"place_of_supply":true})").placeOfSupply());
}

TEST(TaxSwitches, NonBooleanReadsAsNotStored) {
  const TaxSwitches s = TaxSwitches::of("composition", R"({"tds":1,"tcs":null,"hsn":"yes"})");
  EXPECT_FALSE(s.tds());
  EXPECT_FALSE(s.tcs());
  EXPECT_TRUE(s.hsn());
  EXPECT_FALSE(s.placeOfSupply());
  // A regular firm never reads "hsn".
  EXPECT_TRUE(TaxSwitches::of("regular", R"({"hsn":"yes"})").hsn());
  // Broken JSON throws, unlike an empty text or valid JSON of another shape such as "[true]",
  // which give the defaults.
  EXPECT_THROW(TaxSwitches::of("regular", "{tds"), nlohmann::json::parse_error);
}

}  // namespace
}  // namespace tamvio::domain::tax
