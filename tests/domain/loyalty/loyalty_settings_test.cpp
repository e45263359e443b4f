/*
 * Checks that loyalty settings survive the trip from stored JSON text to LoyaltySettings and back,
 * and that LoyaltyBalance derives points from spend under those settings. Missing text, a JSON
 * value that is not an object and absent members fall back to defaults, while broken JSON and
 * wrongly typed members throw.
 */
#include "domain/loyalty/loyalty_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamvio::domain::loyalty {
namespace {

TEST(LoyaltySettings, ReadsStoredTextsAndWritesThemBack) {
  // Compared as text, so the order of the members is fixed as well. An unset "since" is left out,
  // not written as null.
  const char* const defaults = R"({"on":false,"spend_per_point_paise":10000,"point_value_paise":100,"min_points":0})";
  struct Row {
    const char* label;
    std::optional<std::string> stored;
    LoyaltySettings read;
    std::string written;
  };
  const std::vector<Row> rows{
      {"null", std::nullopt, LoyaltySettings{}, defaults},
      {"empty", "", LoyaltySettings{}, defaults},
      {"array", "[]", LoyaltySettings{}, defaults},
      {"only on", R"({"on":true})", LoyaltySettings{true, std::nullopt, 10000, 100, 0},
       R"({"on":true,"spend_per_point_paise":10000,"point_value_paise":100,"min_points":0})"},
      {"all set",
       R"({"min_points":5,"since":"2025-04-01","on":true,"spend_per_point_paise":5000,"point_value_paise":50,"x":1})",
       LoyaltySettings{true, "2025-04-01", 5000, 50, 5},
       R"({"on":true,"since":"2025-04-01","spend_per_point_paise":5000,"point_value_paise":50,"min_points":5})"},
      {"nulls take defaults, on is exactly true",
       R"({"on":"true","since":null,"spend_per_point_paise":null,"point_value_paise":null,"min_points":null})",
       LoyaltySettings{}, defaults},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const LoyaltySettings settings = LoyaltySettings::parse(row.stored);
    EXPECT_EQ(settings, row.read);
    EXPECT_EQ(settings.toJson().dump(), row.written);
    // Reading the written form again must give equal settings, so a load and save cannot change
    // them.
    EXPECT_EQ(LoyaltySettings::parse(row.written), settings);
  }
  EXPECT_THROW(LoyaltySettings::parse("{"), nlohmann::json::parse_error);
  // Null takes the default, but a value of the wrong type is an error, even a fraction such as 1.5
  // where whole paise are expected.
  EXPECT_THROW(LoyaltySettings::parse(R"({"since":20250401})"), nlohmann::json::type_error);
  EXPECT_THROW(LoyaltySettings::parse(R"({"min_points":"5"})"), nlohmann::json::type_error);
  EXPECT_THROW(LoyaltySettings::parse(R"({"point_value_paise":1.5})"), nlohmann::json::type_error);
}

// Points are spend divided by spend per point, rounded down: 20050 / 10000 gives 2, and 9999 gives
// 0. Negative spend is kept in the balance but earns 0 points. The second argument comes back
// unchanged as the last field.
TEST(LoyaltyBalance, EarnsWholePointsOnPositiveSpend) {
  const LoyaltySettings settings;
  EXPECT_EQ(LoyaltyBalance::of(25050 - 5000, 1, settings), (LoyaltyBalance{20050, 2, 1}));
  EXPECT_EQ(LoyaltyBalance::of(-3000, 0, settings), (LoyaltyBalance{-3000, 0, 0}));
  EXPECT_EQ(LoyaltyBalance::of(9999, 0, settings), (LoyaltyBalance{9999, 0, 0}));
  // A stored spend per point of zero earns nothing rather than faulting.
  EXPECT_EQ(LoyaltyBalance::of(50000, 0, LoyaltySettings{true, std::nullopt, 0, 100, 0}),
            (LoyaltyBalance{50000, 0, 0}));
}

}  // namespace
}  // namespace tamvio::domain::loyalty
