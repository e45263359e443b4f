#pragma once
// The values of a form's save as JSON, and for an existing record only the
// ones that differ from what it holds.
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "core/json_object.h"

namespace tamvio::features::godowns {

// Trimmed; null when blank.
core::JsonObject textOrNone(const std::string& text);
// The stored text, null for none.
core::JsonObject storedText(const std::optional<std::string>& value);
// Removes every key whose value equals the stored one given for it.
void dropUnchanged(core::JsonObject& values, std::initializer_list<std::pair<const char*, core::JsonObject>> stored);

}  // namespace tamvio::features::godowns
