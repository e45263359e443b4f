#pragma once
// Whether a user's list of rights holds a right, or any one of several.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::domain::rights {

inline bool holdsRight(const std::vector<std::string>& rights, std::string_view right) {
  return std::find(rights.begin(), rights.end(), right) != rights.end();
}

inline bool holdsAnyRight(const std::vector<std::string>& rights, std::initializer_list<std::string_view> any) {
  return std::any_of(any.begin(), any.end(), [&rights](std::string_view right) { return holdsRight(rights, right); });
}

}  // namespace tamvio::domain::rights
