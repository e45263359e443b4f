/*
 * Turns form texts and stored texts into the same JSON shape, with null for none, so that
 * dropUnchanged can compare them directly.
 */
#include "features/places/godowns/changed_values.h"

#include "core/text.h"

namespace tamvio::features::godowns {

core::JsonObject textOrNone(const std::string& text) {
  const std::string trimmed = core::trim(text);
  return trimmed.empty() ? core::JsonObject(nullptr) : core::JsonObject(trimmed);
}

core::JsonObject storedText(const std::optional<std::string>& value) {
  return value ? core::JsonObject(*value) : core::JsonObject(nullptr);
}

void dropUnchanged(core::JsonObject& values, std::initializer_list<std::pair<const char*, core::JsonObject>> stored) {
  for (const auto& [key, value] : stored) {
    // Null equals null, so a field left blank is dropped when nothing was stored; keys missing
    // from values are skipped.
    if (const auto found = values.find(key); found != values.end() && *found == value) values.erase(found);
  }
}

}  // namespace tamvio::features::godowns
