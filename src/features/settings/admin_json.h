#pragma once
// Lenient reading of the server's JSON shared by the people and devices
// pages: a member of the wrong kind reads as absent.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tamvio::features::settings {

// The text member, else empty.
inline std::string textOf(const nlohmann::ordered_json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The boolean member, else false.
inline bool flagOf(const nlohmann::ordered_json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

// Whether the list holds the text (settings_parts.cpp).
bool holds(const std::vector<std::string>& list, std::string_view text);

}  // namespace tamvio::features::settings
