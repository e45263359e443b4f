#pragma once
// The names a category or brand box offers while the user types: the names
// already in use that hold the typed text but are not it (ignoring case), so
// an empty box offers every name. The box itself belongs to the screens.
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::domain::products {

// In list order: names whose lower-cased form contains the typed text trimmed
// and lower-cased, and does not equal it.
std::vector<std::string> categorySuggestions(std::string_view typed, const std::vector<std::string>& names);

}  // namespace tamvio::domain::products
