/*
 * Turns a text or a parsed value into an object; valid JSON such as [1] or null becomes {}.
 */
#include "core/json_object.h"

namespace tamvio::core {

JsonObject jsonObjectText(std::optional<std::string_view> text) {
  if (!text || text->empty()) return JsonObject::object();
  return jsonObject(nlohmann::ordered_json::parse(*text));
}

JsonObject jsonObject(const nlohmann::ordered_json& value) {
  return value.is_object() ? value : JsonObject::object();
}

}  // namespace tamvio::core
