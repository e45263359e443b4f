#include "core/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/api_exception.h"
#include "core/json_object.h"
#include "core/regex.h"

namespace tamvio::core {
namespace {

TEST(Text, TrimsAndCollapsesUnicodeWhiteSpace) {
  EXPECT_EQ(trim("  a b \t\n"), "a b");
  EXPECT_EQ(trim("\u00a0\u2003\ufeffरमेश\u3000"), "रमेश");
  EXPECT_EQ(trim(" \t "), "");
  EXPECT_EQ(collapseWhiteSpace("  a \u00a0\t b  c "), "a b c");
}

TEST(Text, LineBreaksAreTheUnicodeOnesAndEachIsWhiteSpace) {
  for (const char32_t c : {U'\n', U'\v', U'\f', U'\r', U'\u0085', U'\u2028', U'\u2029'}) {
    EXPECT_TRUE(isLineBreak(c)) << std::uint32_t(c);
    EXPECT_TRUE(isWhiteSpace(c)) << std::uint32_t(c);
  }
  for (const char32_t c : {U' ', U'\t', U'\u00a0', U'\u3000', U'\ufeff', U'a'}) EXPECT_FALSE(isLineBreak(c));
  EXPECT_TRUE(hasLineBreak("one\u2028two"));
  EXPECT_FALSE(hasLineBreak("one\u00a0two"));
  EXPECT_EQ(skipWhiteSpace("\u00a0 \u3000x y", 0), 6u);
  EXPECT_EQ(skipWhiteSpace("x \u2003", 1), 5u);
}

TEST(Text, ChangesCaseForEveryScript) {
  EXPECT_EQ(upperCase("abc-12"), "ABC-12");
  EXPECT_EQ(lowerCase("ABC-12"), "abc-12");
  EXPECT_EQ(upperCase("straße"), "STRASSE");
  EXPECT_EQ(lowerCase("ÄÖÜ"), "äöü");
  EXPECT_EQ(upperCase("गुजरात"), "गुजरात");  // a script without case stays as it is
}

// Texts of caseless scripts and signs beside ASCII, and one cased letter among
// them that must still reach the full mapping.
TEST(Text, LowersAsciiBesideCaselessScriptsAndEveryOtherLetterFully) {
  const struct {
    const char* text;
    const char* lowered;
  } cases[] = {
      {"\u20b91,23,456.78 Cr", "\u20b91,23,456.78 cr"},
      {"\u2212\u20b950.00", "\u2212\u20b950.00"},
      {"RAM \u0930\u093e\u092e \u0997\u09c1\u09a3 \u0a97\u0ac1", "ram \u0930\u093e\u092e \u0997\u09c1\u09a3 \u0a97\u0ac1"},
      {"A\u200dB\u2014C", "a\u200db\u2014c"},
      {"\u20b9 \u00c4BC", "\u20b9 \u00e4bc"},
      {"\u0930\u093e \u03a9", "\u0930\u093e \u03c9"},
      {"\u0130STANBUL \u20b9", "i\u0307stanbul \u20b9"},
  };
  for (const auto& c : cases) EXPECT_EQ(lowerCase(c.text), c.lowered) << c.text;
}

TEST(Regex, MatchesWithOptionalGroups) {
  const Regex amount(R"(^([0-9]+)(?:\.([0-9]+))?$)");
  const auto whole = amount.match("12");
  ASSERT_TRUE(whole);
  EXPECT_EQ((*whole)[1], "12");
  EXPECT_FALSE((*whole)[2].has_value());
  EXPECT_EQ((*amount.match("1.5"))[2], "5");
  EXPECT_FALSE(amount.matches(""));
  EXPECT_FALSE(amount.matches("\xff"));  // not UTF-8: no match, no failure
  EXPECT_THROW(Regex("(unclosed"), std::invalid_argument);
  // Lookbehind is available, and \d stays ASCII.
  EXPECT_TRUE(Regex(R"((?<![0-9])0+(?=[0-9]))").matches("A007"));
  EXPECT_FALSE(Regex(R"(^\d+$)").matches("१२३"));
}

TEST(JsonObject, ReadsAnyStoredTextAsAnObject) {
  EXPECT_EQ(jsonObjectText(std::nullopt), JsonObject::object());
  EXPECT_EQ(jsonObjectText(""), JsonObject::object());
  EXPECT_EQ(jsonObjectText("{}"), JsonObject::object());
  EXPECT_EQ(jsonObjectText("[1,2]"), JsonObject::object());
  EXPECT_EQ(jsonObjectText("42"), JsonObject::object());
  EXPECT_EQ(jsonObjectText("null"), JsonObject::object());
  EXPECT_THROW(jsonObjectText("{not json"), nlohmann::json::parse_error);

  JsonObject read = jsonObjectText(R"({"z":1,"a":{"k":true},"m":null})");
  EXPECT_EQ(read.dump(), R"({"z":1,"a":{"k":true},"m":null})");  // key order kept

  const JsonObject source = read;
  JsonObject copy = jsonObject(source);
  copy["z"] = 2;
  copy["new"] = "x";
  EXPECT_EQ(source.dump(), R"({"z":1,"a":{"k":true},"m":null})");
}

TEST(ApiException, CarriesStatusMessageAndFieldErrorsInOrder) {
  const ApiException none(0, "");
  EXPECT_EQ(none.status(), 0);
  EXPECT_EQ(none.message(), "Something went wrong (0).");
  EXPECT_STREQ(none.what(), "Something went wrong (0).");

  const ApiException refused(422, "Check the form", {{"phone", {"Too short", "Digits only"}}, {"name", {"Required"}}});
  EXPECT_EQ(refused.message(), "Check the form");
  ASSERT_EQ(refused.fieldErrors().size(), 2u);
  EXPECT_EQ(refused.fieldErrors().front().first, "phone");
  EXPECT_EQ(refused.fieldErrors().front().second.front(), "Too short");
}

}  // namespace
}  // namespace tamvio::core

namespace tamvio::core {
namespace {

TEST(NormalizeNfc, ComposesBaseAndMark) {
  // e + combining acute composes; Devanagari ज़ stays base + nukta, the
  // precomposed letter being excluded from composition, so both forms meet.
  EXPECT_EQ(normalizeNfc("e\xCC\x81"), "\xC3\xA9");
  EXPECT_EQ(normalizeNfc("\xE0\xA5\x9B"), normalizeNfc("\xE0\xA4\x9C\xE0\xA4\xBC"));
  EXPECT_EQ(normalizeNfc("plain ascii"), "plain ascii");
}

TEST(ParseWholeNumber, TakesOnlyAWholeTextOfDigitsWithinSixtyFourBits) {
  const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
      {"0", 0},
      {"42", 42},
      {"-7", -7},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"12a", std::nullopt},
      {"1.5", std::nullopt},
      {"\u0665", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parseWholeNumber(text), expected);
  }
}

}  // namespace
}  // namespace tamvio::core
