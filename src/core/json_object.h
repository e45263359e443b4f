#pragma once
// Every stored or received JSON object (settings texts, line and charge
// details, operation payloads) is read through these two functions, so that a
// missing or odd value reads as an empty object and each caller applies its
// own defaults. Key order is kept.
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace tamvio::core {

using JsonObject = nlohmann::ordered_json;  // always an object when returned here

// Null or empty text: an empty object. Otherwise the text is parsed (a text
// that is not JSON throws nlohmann::json::parse_error) and read by jsonObject.
JsonObject jsonObjectText(std::optional<std::string_view> text);
// A copy of an object; an empty object for every other value.
JsonObject jsonObject(const nlohmann::ordered_json& value);

}  // namespace tamvio::core
