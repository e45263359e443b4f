/*
 * Compares the running version with the versions a server names and vets the download address it
 * sends. A version is split into its dotted numbers and its build number, which are compared in
 * that order; both notice checks rest on that comparison. Malformed version text never fails, it
 * just counts as zeros or as having no build number.
 */
#include "core/version.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/text.h"

namespace tamvio::core {

namespace {

// A whole number of ASCII digits, or nothing. Overlong numbers saturate, so
// that comparisons stay meaningful without overflow.
std::optional<std::uint64_t> wholeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // The limit leaves room for one more digit of up to 9. Once saturated, the value stays above
    // the limit and remains at the maximum.
    value = value > (UINT64_MAX - 9) / 10 ? UINT64_MAX : value * 10 + std::uint64_t(c - '0');
  }
  return value;
}

std::vector<std::uint64_t> numericParts(std::string_view version) {
  // Only the text before the first "+" counts here. The trimmed copy must outlive the views cut
  // from it below.
  const std::string head = trim(version.substr(0, version.find('+')));
  std::vector<std::uint64_t> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = head.find('.', start);
    const std::string_view piece = std::string_view(head).substr(start, dot == std::string::npos ? dot : dot - start);
    // Empty pieces count too, so "1..2" gives 1, 0, 2 and an empty text gives a single 0.
    parts.push_back(wholeNumber(piece).value_or(0));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

std::optional<std::uint64_t> buildNumber(std::string_view version) {
  const std::size_t plus = version.rfind('+');
  if (plus == std::string_view::npos) return std::nullopt;
  return wholeNumber(trim(version.substr(plus + 1)));
}

int sign(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

int compareVersions(std::string_view other) {
  const std::vector<std::uint64_t> mine = numericParts(appVersion);
  const std::vector<std::uint64_t> theirs = numericParts(other);
  for (std::size_t i = 0; i < std::max(mine.size(), theirs.size()); ++i) {
    // The shorter version is padded with zeros, so "1.0" equals "1.0.0".
    const int order = sign(i < mine.size() ? mine[i] : 0, i < theirs.size() ? theirs[i] : 0);
    if (order != 0) return order;
  }
  const std::optional<std::uint64_t> myBuild = buildNumber(appVersion);
  const std::optional<std::uint64_t> theirBuild = buildNumber(other);
  // Against 1.0.1+19, "1.0.1+20" gives -1 by build number, while plain "1.0.1" counts as equal.
  if (!myBuild || !theirBuild) return 0;
  return sign(*myBuild, *theirBuild);
}

bool VersionNotice::updateAvailable() const { return latest && compareVersions(*latest) == -1; }

// Running exactly the minimum version is not too old, and without a minimum nothing is.
bool VersionNotice::tooOld() const { return minimum && compareVersions(*minimum) == -1; }

std::optional<std::string> VersionNotice::safeDownloadUrl() const {
  if (!downloadUrl) return std::nullopt;
  const std::string_view url = *downloadUrl;
  constexpr std::string_view scheme = "https://";
  // The scheme matches in either case, and something must follow it.
  if (url.size() <= scheme.size() || lowerCase(url.substr(0, scheme.size())) != scheme) return std::nullopt;
  // Browsers commonly read a backslash as a slash, which could end the host at a different place
  // than the search below does.
  const bool plain = std::all_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7F && c != '\\';
  });
  if (!plain) return std::nullopt;
  const std::string_view rest = url.substr(scheme.size());
  // The host part ends at the first "/", "?" or "#", so an "@" later in the path is allowed.
  // Before that point it would make the preceding text a user name and what follows the real host.
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  return downloadUrl;
}

}  // namespace tamvio::core
