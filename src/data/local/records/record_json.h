#pragma once
// The JSON type of synced records' payloads, and how a moment becomes text in
// them. How each value is written and read is said once, in record_fields.h.
#include <nlohmann/json.hpp>
#include <string>

#include "core/moment.h"

namespace tamvio::data::local::records {

using Json = nlohmann::ordered_json;

// ISO-8601 in UTC with milliseconds: 2026-04-01T06:30:00.000Z.
std::string utcText(core::Moment moment);

}  // namespace tamvio::data::local::records
