/*
 * Supplies the steps from typed option text to variant names: values parses one option's list,
 * combinations pairs two lists, and name appends a pair's label to the base name. The functions
 * share no state, and combinations does not apply maxCombinations itself.
 */
#include "domain/products/variants.h"

#include <algorithm>

#include "core/text.h"

namespace tamvio::domain::products {

std::vector<std::string> Variants::values(std::string_view typed) {
  std::vector<std::string> kept;
  // Lower-cased copies run parallel to kept, so duplicates are found while the first spelling
  // survives: "Red, red,,Blue" gives Red and Blue.
  std::vector<std::string> keptLower;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = typed.find(',', start);
    const std::string piece =
        core::trim(typed.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    const std::size_t length = core::characterCount(piece);
    if (length >= 1 && length <= maxValueLength) {
      std::string lower = core::lowerCase(piece);
      if (std::find(keptLower.begin(), keptLower.end(), lower) == keptLower.end()) {
        kept.push_back(piece);
        keptLower.push_back(std::move(lower));
      }
    }
    // Tested after the piece is handled, so the text behind the last comma is included.
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return kept;
}

std::vector<VariantPair> Variants::combinations(const std::vector<std::string>& first,
                                                const std::vector<std::string>& second) {
  std::vector<VariantPair> pairs;
  for (const std::string& a : first) {
    // Without this case, an empty second list would produce no pairs at all.
    if (second.empty()) {
      pairs.push_back({a, std::nullopt});
      continue;
    }
    for (const std::string& b : second) pairs.push_back({a, b});
  }
  return pairs;
}

std::string Variants::label(const std::optional<std::string>& first, const std::optional<std::string>& second) {
  std::string out;
  for (const auto* value : {&first, &second}) {
    // An empty value adds no separator, so an empty first value with "M" gives just "M".
    if (!*value || (*value)->empty()) continue;
    if (!out.empty()) out += " / ";
    out += **value;
  }
  return out;
}

std::string Variants::name(std::string_view baseName, const std::optional<std::string>& first,
                           const std::optional<std::string>& second) {
  return std::string(baseName) + " " + label(first, second);
}

}  // namespace tamvio::domain::products
