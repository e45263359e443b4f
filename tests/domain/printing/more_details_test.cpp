/*
 * Tests MoreDetails, which handles a firm's extra name and value lines kept as JSON text. Parsing
 * yields the whole list or an empty one, and printing, choosing between business and firm details,
 * and writing payloads build on the same shape. Separate checks judge whether PAN and FSSAI values
 * are well formed from the name they are stored under.
 */
#include "domain/printing/more_details.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tamvio::domain::printing {
namespace {

TEST(MoreDetails, ReadsWholeTextsOrNothing) {
  struct Row {
    const char* label;
    std::optional<std::string> text;
    std::vector<MoreDetail> details;
  };
  // One bad element empties the list, even when the elements before it are good. For print, absent
  // and null both mean true, but text such as "yes" is an error.
  const std::vector<Row> rows{
      {"null", std::nullopt, {}},
      {"empty", "", {}},
      {"not JSON", "{oops", {}},
      {"not an array", R"({"name":"PAN"})", {}},
      {"print missing or null is on",
       R"([{"name":"PAN","value":"ABCDE1234F"},{"name":"FSSAI","value":"1","print":null},{"name":"X","value":"y","print":false}])",
       {{"PAN", "ABCDE1234F", true}, {"FSSAI", "1", true}, {"X", "y", false}}},
      {"a bad print value spoils all",
       R"([{"name":"PAN","value":"A"},{"name":"B","value":"C","print":"yes"}])", {}},
      {"an element that is not an object", R"([{"name":"PAN","value":"A"},3])", {}},
      {"a value that is not text", R"([{"name":"PAN","value":12}])", {}},
      {"a missing name", R"([{"value":"A"}])", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(MoreDetails::parse(row.text), row.details);
  }
}

TEST(MoreDetails, PrintsAndPicksTheFirmsOwnDetails) {
  const std::string business = R"([{"name":"PAN","value":"ABCDE1234F"},{"name":"Hidden","value":"x","print":false}])";
  EXPECT_EQ(MoreDetails::printed(business), (std::vector<std::string>{"PAN: ABCDE1234F"}));
  // A firm text that is null, unreadable or an empty array counts as having no details, so the
  // business text is returned unchanged.
  EXPECT_EQ(MoreDetails::forFirm(business, "[]"), business);
  EXPECT_EQ(MoreDetails::forFirm(business, "broken"), business);
  EXPECT_EQ(MoreDetails::forFirm(business, std::nullopt), business);
  const std::string firm = R"([{"name":"GST","value":"1"}])";
  // Usable firm details replace the business ones completely; the two lists are not merged.
  EXPECT_EQ(MoreDetails::forFirm(business, firm), firm);
  EXPECT_EQ(MoreDetails::forFirm(std::nullopt, std::nullopt), std::nullopt);
}

TEST(MoreDetails, WritesPayloads) {
  // An empty list is written as no value, not as "[]".
  EXPECT_EQ(MoreDetails::toPayload({}), std::nullopt);
  const auto payload = MoreDetails::toPayload({{"PAN", "ABCDE1234F", false}});
  ASSERT_TRUE(payload);
  EXPECT_EQ(payload->dump(), R"([{"name":"PAN","value":"ABCDE1234F","print":false}])");
}

TEST(MoreDetails, ChecksPanAndFssaiShapes) {
  struct Row {
    const char* name;
    const char* value;
    std::optional<std::string> error;
  };
  // PAN letters may be in either case and outer spaces are ignored, but an inner space or a second
  // line fails, so the whole value must match. FSSAI needs 14 digits, and the name must mention
  // it: "Licence" alone is not checked.
  const std::vector<Row> rows{
      {"PAN", "abcde1234f", std::nullopt},
      {"PAN No.", " ABCDE1234F ", std::nullopt},
      {"Pan Number", "ABCDE 1234F", "pan"},
      {"PAN", "ABCDE1234F\n1", "pan"},
      {"FSSAI Licence No.", "1234567890123", "fssai"},
      {"fssai license no", "12345678901234", std::nullopt},
      {"Licence", "1234567890123", std::nullopt},
      {"Phone", "anything", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MoreDetails::formatError(row.name, row.value), row.error);
  }
  // Dots in the name are ignored, but a further word such as "card" stops it counting as PAN.
  EXPECT_TRUE(MoreDetails::isPan("P.A.N."));
  EXPECT_FALSE(MoreDetails::isPan("PAN card"));
}

}  // namespace
}  // namespace tamvio::domain::printing
