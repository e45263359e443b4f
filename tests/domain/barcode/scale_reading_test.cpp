/*
 * Checks the reading of labels printed by a shop's scale: 13-digit codes that carry an item code
 * and a weight or price. A ScaleFormat, parsed from JSON settings, says how the digits are
 * divided; ScaleReading::read applies it to a code, and the reading then matches an item's barcode
 * and works out the quantity sold.
 */
#include "domain/barcode/scale_reading.h"

#include <gtest/gtest.h>

namespace tamvio::domain::barcode {
namespace {

// Malformed text throws here, so a slip in a test's JSON does not pass for a refused layout.
core::JsonObject json(const char* text) { return core::JsonObject::parse(text); }

TEST(ScaleFormat, ParseAppliesDefaultsAndRefusesLayoutsThatDoNotFit) {
  EXPECT_EQ(ScaleFormat::parse(json("{}")), (ScaleFormat{"20", 5, ScaleValue::weight}));
  const auto six = ScaleFormat::parse(json(R"({"prefix": "2", "code_digits": 6})"));
  ASSERT_TRUE(six);
  // Of 13 digits, one is the check digit, one the prefix and six the item code, which leaves five.
  EXPECT_EQ(six->valueDigits(), 5);
  EXPECT_EQ(ScaleFormat::parse(json(R"({"prefix": null, "code_digits": null, "value": "price"})")),
            (ScaleFormat{"20", 5, ScaleValue::price}));
  // The match is case-sensitive, and an unknown value falls back to weight instead of being
  // refused.
  EXPECT_EQ(ScaleFormat::parse(json(R"({"value": "Price"})"))->value, ScaleValue::weight);
  EXPECT_EQ(ScaleFormat::parse(json(R"({"value": 1})"))->value, ScaleValue::weight);
  // Seven code digits after a two-digit prefix leave only three for the value. The last number
  // does not fit in 32 bits and must be refused, not cut down to size.
  for (const char* refused : {R"({"code_digits": 7})", R"({"prefix": "205"})", R"({"prefix": ""})",
                              R"({"prefix": "2a"})", R"({"code_digits": 3})", R"({"prefix": "21", "code_digits": 7})",
                              R"({"code_digits": -5})", R"({"code_digits": 9000000000})"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(ScaleFormat::parse(json(refused)), std::nullopt);
  }
  // A prefix or digit count of the wrong JSON type throws, while one that is merely out of range
  // gives nullopt.
  EXPECT_THROW(ScaleFormat::parse(json(R"({"prefix": 20})")), nlohmann::json::type_error);
  EXPECT_THROW(ScaleFormat::parse(json(R"({"code_digits": "5"})")), nlohmann::json::type_error);
  EXPECT_THROW(ScaleFormat::parse(json(R"({"code_digits": 5.5})")), nlohmann::json::type_error);
}

TEST(ScaleFormat, JsonRoundTrip) {
  const ScaleFormat format{"2", 6, ScaleValue::price};
  // The text is compared exactly, so the keys must keep this order; sorted keys would put
  // code_digits first.
  EXPECT_EQ(format.toJson().dump(), R"({"prefix":"2","code_digits":6,"value":"price"})");
  EXPECT_EQ(ScaleFormat::parse(format.toJson()), format);
}

TEST(ScaleReading, ReadsItemCodeAndValueOfValidLabels) {
  const ScaleFormat standard;
  // Splits as 20, 00123, 01234 and check digit 6.
  EXPECT_EQ(ScaleReading::read("2000123012346", standard), (ScaleReading{"00123", 1234}));
  EXPECT_EQ(ScaleReading::read("2000123012345", standard), std::nullopt);  // wrong check digit
  // The check digit is right for this code, so the prefix alone causes the refusal.
  EXPECT_EQ(ScaleReading::read("2100123012343", standard), std::nullopt);  // another prefix
  EXPECT_EQ(ScaleReading::read("200012301234", standard), std::nullopt);
  // A format built by hand has not passed through parse, so read must refuse a bad layout itself.
  EXPECT_EQ(ScaleReading::read("2000123012346", ScaleFormat{"20", 7, ScaleValue::weight}), std::nullopt);
  // Prefix 2 and six code digits leave five value digits.
  EXPECT_EQ(ScaleReading::read("2000123012346", ScaleFormat{"2", 6, ScaleValue::price}),
            (ScaleReading{"000123", 1234}));
  // In-store codes of shop codes 00 to 09 also read as labels of the default
  // format; the bill page looks codes up as item barcodes first.
  EXPECT_EQ(ScaleReading::read("2010000000014", standard), (ScaleReading{"10000", 1}));
}

TEST(ScaleReading, MatchesBarcodesByIntegerValue) {
  const ScaleReading reading{"00042", 1000};
  EXPECT_TRUE(reading.matches("0042"));
  EXPECT_TRUE(reading.matches("42"));
  EXPECT_TRUE(reading.matches("00000000000000000000000042"));  // beyond 64 bits, still exact
  EXPECT_FALSE(reading.matches("420"));
  EXPECT_FALSE(reading.matches("42A"));
  EXPECT_FALSE(reading.matches(""));
  EXPECT_FALSE(reading.matches(std::nullopt));
  EXPECT_FALSE(reading.matches("99999999999999999999999999"));
  // Dropping leading zeros must still leave a zero that matches, though an empty barcode matches
  // nothing.
  EXPECT_TRUE((ScaleReading{"00000", 5}).matches("0"));
}

// Quantities are in thousandths of the item's unit. By weight it is value * 1000 / size, and a
// thousand times that for gram units; by price it is value * 1000 / price, so 5000 at 20,000 gives
// 250.
TEST(ScaleReading, QuantityFromWeightOrPriceRoundsHalfAwayFromZero) {
  struct Row { const char* label; ScaleValue kind; std::int64_t value, size; const char* unit; std::int64_t price;
               std::optional<std::int64_t> qty; };
  // A size or price that cannot serve as a divisor gives nullopt, which differs from the valid 0
  // that 0.48 rounds to.
  const std::vector<Row> rows{
      {"kg item", ScaleValue::weight, 1234, 1000, "kg", 0, 1234},
      {"gram item", ScaleValue::weight, 1234, 1000, "g", 0, 1'234'000},
      {"GRAMS upper case", ScaleValue::weight, 1234, 1000, "GRAMS", 0, 1'234'000},
      {"gm item", ScaleValue::weight, 5, 1000, "gm", 0, 5000},
      {"50 kg bag", ScaleValue::weight, 1234, 50'000, "kg", 0, 25},  // 24.68
      {"half rounds up", ScaleValue::weight, 25, 50'000, "kg", 0, 1},  // 0.5
      {"just under half", ScaleValue::weight, 24, 50'000, "kg", 0, 0},  // 0.48
      {"price label", ScaleValue::price, 5000, 1000, "kg", 20'000, 250},
      {"price label third", ScaleValue::price, 1000, 1000, "kg", 3000, 333},
      {"zero price", ScaleValue::price, 5000, 1000, "kg", 0, std::nullopt},
      {"negative price", ScaleValue::price, 5000, 1000, "kg", -100, std::nullopt},
      {"size below one", ScaleValue::weight, 5000, 0, "kg", 0, std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ((ScaleReading{"00001", r.value}).qtyMilli(r.kind, r.size, r.unit, r.price), r.qty);
  }
}

}  // namespace
}  // namespace tamvio::domain::barcode
