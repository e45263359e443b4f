/*
 * A linear, case-insensitive substring filter that compares lower-cased copies but returns each
 * name in its stored spelling.
 */
#include "domain/products/category_suggestions.h"

#include "core/text.h"

namespace tamvio::domain::products {

std::vector<std::string> categorySuggestions(std::string_view typed, const std::vector<std::string>& names) {
  const std::string q = core::lowerCase(core::trim(typed));
  std::vector<std::string> offered;
  for (const std::string& name : names) {
    const std::string lower = core::lowerCase(name);
    // An empty q is found in any string, so only an empty name then fails.
    if (lower != q && lower.find(q) != std::string::npos) offered.push_back(name);
  }
  return offered;
}

}  // namespace tamvio::domain::products
