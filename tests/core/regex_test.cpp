#include "core/regex.h"

#include <gtest/gtest.h>

namespace tamvio::core {
namespace {

TEST(RegexReplaceAll, ReplacesEveryMatchLiterally) {
  const Regex noise(R"(₹|rs\.?|,|\s)", /*caseless=*/true);
  EXPECT_EQ(noise.replaceAll("Rs. 1,25,000 ₹"), "125000");
  EXPECT_EQ(noise.replaceAll(""), "");
  EXPECT_EQ(noise.replaceAll("plain"), "plain");
  const Regex dollar("a");
  EXPECT_EQ(dollar.replaceAll(std::string(100, 'a'), "$1\\x"), [] {
    std::string out;
    for (int i = 0; i < 100; ++i) out += "$1\\x";
    return out;
  }());  // a replacement longer than the text, taken literally
  EXPECT_EQ(dollar.replaceAll("b\xff" "a"), "b\xff" "a");  // not UTF-8: unchanged
}

TEST(RegexWhole, MatchesOnlyTheWholeText) {
  struct Row {
    const char* pattern;
    bool caseless;
    const char* text;
    bool matches;
  };
  const std::vector<Row> rows{
      {"[0-9]{3}", false, "123", true},
      {"[0-9]{3}", false, "123\n", false},  // where `$` would have matched
      {"[0-9]{3}", false, "1234", false},
      {"[0-9]{3}", false, "x123", false},
      {"a|ab", false, "ab", true},  // the end is reached by backtracking into the other branch
      {"(ab)?", false, "", true},
      {"no|n", true, "NO", true},
      {"no|n", true, "NO\n", false},
      {"[0-9]+$", false, "12\n", false},  // a `$` of its own does not loosen it
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pattern) + " on " + row.text);
    EXPECT_EQ(Regex::whole(row.pattern, row.caseless).matches(row.text), row.matches);
  }
  const Regex amount = Regex::whole(R"(([0-9]+)(?:\.([0-9]+))?)");
  const auto groups = amount.match("12.5");
  ASSERT_TRUE(groups);
  EXPECT_EQ((*groups)[0], "12.5");
  EXPECT_EQ((*groups)[2], "5");
}

}  // namespace
}  // namespace tamvio::core
