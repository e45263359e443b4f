#pragma once
// The running application's version and the server's notice about newer ones.
// A version text is dotted numbers, optionally followed by "+" and a build
// number ("1.0.1+19"); the running version is fixed at build time.
#include <optional>
#include <string>
#include <string_view>

namespace tamvio::core {

inline constexpr std::string_view appVersion = "1.0.1+19";

// -1, 0 or 1: whether the running version is lower than, equal to or higher
// than `other`. Dotted parts compare first (a missing or non-numeric part is
// 0); build numbers decide only when both versions have one.
int compareVersions(std::string_view other);

// What the server says about the desktop application; any text may be absent.
struct VersionNotice {
  std::optional<std::string> latest;
  std::optional<std::string> minimum;
  std::optional<std::string> downloadUrl;

  bool updateAvailable() const;
  bool tooOld() const;
  // The download address only when it is an https address with a host and no
  // credentials or blanks in it: a server text must not open anything else.
  std::optional<std::string> safeDownloadUrl() const;

  friend bool operator==(const VersionNotice&, const VersionNotice&) = default;
};

}  // namespace tamvio::core
