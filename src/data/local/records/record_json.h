#pragma once
// Writing the values of a synced record's payload: the one place that says how
// an optional value is written (left out, or null), and how a moment becomes
// text. The reading side is the store's payload reader; each record type uses
// both, so the key it writes is the key it reads.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/moment.h"

namespace tamvio::data::local::records {

using Json = nlohmann::ordered_json;

// ISO-8601 in UTC with milliseconds: 2026-04-01T06:30:00.000Z.
std::string utcText(core::Moment moment);

// Sets the key only when the value is there.
template <typename T>
void putIfSet(Json& payload, std::string_view key, const std::optional<T>& value) {
  if (value) payload[std::string(key)] = *value;
}

// Sets the key always: the value, or null.
template <typename T>
void putOrNull(Json& payload, std::string_view key, const std::optional<T>& value) {
  payload[std::string(key)] = value ? Json(*value) : Json(nullptr);
}

}  // namespace tamvio::data::local::records
