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

}  // namespace
}  // namespace tamvio::core
