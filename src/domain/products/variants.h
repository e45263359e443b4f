#pragma once
// Variants: an item split over up to two options (size and colour). Each
// option's values are typed as a comma-separated list, and every pair of
// values becomes one variant item named after the base item and its values.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::domain::products {

// One variant to make: a first value and, when the item has a second option,
// a second value.
struct VariantPair {
  std::string first;
  std::optional<std::string> second;

  friend bool operator==(const VariantPair&, const VariantPair&) = default;
};

struct Variants {
  static constexpr std::size_t maxValueLength = 30;    // characters, after trimming
  static constexpr std::size_t maxCombinations = 100;  // made at once by the dialog

  // The typed values in order: each comma-separated piece trimmed, kept when
  // 1 to 30 characters long (a longer one is dropped, not cut) and not equal,
  // ignoring case, to one kept before it.
  static std::vector<std::string> values(std::string_view typed);
  // Every first value with every second value, the first varying slowest;
  // with no second values, each first value alone.
  static std::vector<VariantPair> combinations(const std::vector<std::string>& first,
                                               const std::vector<std::string>& second);
  // The values present and not empty, joined by " / ".
  static std::string label(const std::optional<std::string>& first, const std::optional<std::string>& second);
  // The base name, a space, and the label.
  static std::string name(std::string_view baseName, const std::optional<std::string>& first,
                          const std::optional<std::string>& second);
};

}  // namespace tamvio::domain::products
