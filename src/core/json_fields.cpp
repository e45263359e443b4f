/*
 * Reads single members of a JSON object with their types checked. The readers look a member up
 * through jsonMember, where a missing key and a non-object both give nullptr, and then differ only
 * in how they treat a wrong type. The optional and require functions throw the library's type
 * error with a text from wrongType, while the IfAny readers return nothing and the two switch
 * readers fall back to their default.
 */
#include "core/json_fields.h"

#include <limits>

namespace tamvio::core {

void throwJsonTypeError(const std::string& what) {
  // 302 is the library's own id for "type must be ..., but is ...".
  throw nlohmann::ordered_json::type_error::create(302, what, nullptr);
}

const nlohmann::ordered_json* jsonMember(const JsonObject& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);  // looked up by the view: no copy of the key
  // The pointer leads into the object itself. An ordered_json object keeps its members in a
  // vector, so adding or erasing a member can leave the pointer dangling.
  return found == object.end() ? nullptr : &*found;
}

namespace {

// type_name() is "number" for every numeric kind, so a stored 1.5 gives: "key" must be an integer,
// but is number.
std::string wrongType(std::string_view key, std::string_view wanted, const nlohmann::ordered_json& value) {
  return "\"" + std::string(key) + "\" must be " + std::string(wanted) + ", but is " + value.type_name();
}

}  // namespace

bool isInteger(const nlohmann::ordered_json& value) {
  // Unsigned values are tested first because is_number_integer() is true for them as well. Without
  // the limit, 9223372036854775808 would pass and turn negative when read as int64_t.
  if (value.is_number_unsigned()) {
    return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  }
  return value.is_number_integer();
}

std::optional<std::string> optionalText(const JsonObject& object, std::string_view key) {
  const auto* value = jsonMember(object, key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) throwJsonTypeError(wrongType(key, "text", *value));
  return value->get<std::string>();
}

std::optional<bool> optionalBool(const JsonObject& object, std::string_view key) {
  const auto* value = jsonMember(object, key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_boolean()) throwJsonTypeError(wrongType(key, "a bool", *value));
  return value->get<bool>();
}

std::optional<std::int64_t> optionalInteger(const JsonObject& object, std::string_view key) {
  const auto* value = jsonMember(object, key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!isInteger(*value)) throwJsonTypeError(wrongType(key, "an integer", *value));
  // isInteger has already bounded the value, so this conversion loses nothing.
  return value->get<std::int64_t>();
}

std::optional<std::string> textIfAny(const JsonObject& object, std::string_view key) {
  const auto* value = jsonMember(object, key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<bool> boolIfAny(const JsonObject& object, std::string_view key) {
  const auto* value = jsonMember(object, key);
  if (value == nullptr || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

std::optional<std::int64_t> integerIfAny(const JsonObject& object, std::string_view key) {
  const auto* value = jsonMember(object, key);
  // A number written as 2.0 is held as a float, so it also gives nothing.
  if (value == nullptr || !isInteger(*value)) return std::nullopt;
  return value->get<std::int64_t>();
}

const JsonObject& requireObject(const nlohmann::ordered_json& value, std::string_view what) {
  if (!value.is_object()) throwJsonTypeError(wrongType(what, "an object", value));
  return value;
}

const nlohmann::ordered_json& requireArray(const nlohmann::ordered_json& value, std::string_view what) {
  if (!value.is_array()) throwJsonTypeError(wrongType(what, "an array", value));
  return value;
}

bool storedTrue(const JsonObject& object, std::string_view key) {
  const auto* value = jsonMember(object, key);
  return value != nullptr && value->is_boolean() && value->get<bool>();
}

bool notStoredFalse(const JsonObject& object, std::string_view key) {
  const auto* value = jsonMember(object, key);
  // Null, 0 and the text "false" all leave the switch on.
  return !(value != nullptr && value->is_boolean() && !value->get<bool>());
}

}  // namespace tamvio::core
