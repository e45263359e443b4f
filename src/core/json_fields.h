#pragma once
// Typed reading of single members of a stored JSON object, for readers that
// apply their own defaults. A member of the wrong JSON type raises the JSON
// library's own type error (nlohmann::json::type_error), so that callers see
// one error class whichever reader found the fault; readers that are meant
// to be lenient check the type themselves instead of calling these.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_object.h"

namespace tamvio::core {

[[noreturn]] void throwJsonTypeError(const std::string& what);

// The member, or nullptr when the key is missing.
const nlohmann::ordered_json* jsonMember(const JsonObject& object, std::string_view key);

// Missing or null: nothing. Text, bool, integer: the value. Anything else: a type error.
std::optional<std::string> optionalText(const JsonObject& object, std::string_view key);
std::optional<bool> optionalBool(const JsonObject& object, std::string_view key);
// Whole numbers only: a fraction, or a number beyond 64 bits, is a type error.
std::optional<std::int64_t> optionalInteger(const JsonObject& object, std::string_view key);

// Settings another computer may have stored in any shape: the member when
// it has the type asked for; missing, null or of another type, nothing (the
// reader's default then applies, and one bad value cannot stop a screen).
std::optional<std::string> textIfAny(const JsonObject& object, std::string_view key);
std::optional<bool> boolIfAny(const JsonObject& object, std::string_view key);
std::optional<std::int64_t> integerIfAny(const JsonObject& object, std::string_view key);

// The value itself when it is an object, else a type error.
const JsonObject& requireObject(const nlohmann::ordered_json& value, std::string_view what);
// The value itself when it is an array, else a type error.
const nlohmann::ordered_json& requireArray(const nlohmann::ordered_json& value, std::string_view what);

// Whether an integer JSON value fits 64 bits signed (a whole number read as such).
bool isInteger(const nlohmann::ordered_json& value);

// A switch whose default is off: on only when stored exactly as true.
bool storedTrue(const JsonObject& object, std::string_view key);
// A switch whose default is on: off only when stored exactly as false.
bool notStoredFalse(const JsonObject& object, std::string_view key);

}  // namespace tamvio::core
