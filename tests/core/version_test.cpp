#include "core/version.h"

#include <gtest/gtest.h>

namespace tamvio::core {
namespace {

TEST(CompareVersions, AgainstTheRunningVersion) {
  struct Case {
    const char* other;
    int expected;
  };
  const std::vector<Case> cases{
      {"1.0.1", 0},      // no build number to compare
      {"1.0.1+19", 0},   {"1.0.1+20", -1}, {"1.0.1+18", 1},
      {"1.0", 1},        // its missing third part counts 0
      {"1.0.1.1", -1},   {"1.1", -1},      {"1.0.x", 1},
      {" 1.0.1 +25", -1},  // trimmed parts
      {"1.0.1+abc", 0},  // a build that is no number is missing
      {"2", -1},         {"0.9.9+99", 1},  {"", 1},
      {"1.0.1+19+18", 1},  // the number after the last "+"
      {"99999999999999999999999.0", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    EXPECT_EQ(compareVersions(c.other), c.expected);
  }
}

TEST(VersionNotice, OffersUpdatesAndRefusesOldVersions) {
  EXPECT_TRUE((VersionNotice{std::nullopt, "1.0.2", std::nullopt}.tooOld()));
  EXPECT_FALSE((VersionNotice{std::nullopt, "1.0.1", std::nullopt}.tooOld()));
  EXPECT_FALSE((VersionNotice{"1.0.1+19", std::nullopt, std::nullopt}.updateAvailable()));
  EXPECT_TRUE((VersionNotice{"1.0.1+20", std::nullopt, std::nullopt}.updateAvailable()));
  const VersionNotice empty{};
  EXPECT_FALSE(empty.updateAvailable());
  EXPECT_FALSE(empty.tooOld());
}

TEST(VersionNotice, OpensOnlyPlainHttpsDownloadAddresses) {
  struct Case {
    const char* url;
    bool safe;
  };
  const std::vector<Case> cases{
      {"https://downloads.example.in/setup-1.0.2.exe", true},
      {"HTTPS://downloads.example.in/a?b=c", true},
      {"http://downloads.example.in/setup.exe", false},
      {"file:///tmp/setup.exe", false},
      {"https://user:pass@evil.example/setup.exe", false},
      {"https:///setup.exe", false},
      {"https://example.in/set up.exe", false},
      {"javascript:alert(1)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const VersionNotice notice{std::nullopt, std::nullopt, c.url};
    EXPECT_EQ(notice.safeDownloadUrl().has_value(), c.safe);
  }
  EXPECT_FALSE(VersionNotice{}.safeDownloadUrl());
}

}  // namespace
}  // namespace tamvio::core
