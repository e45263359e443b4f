/*
 * Moves a label layout between its stored JSON object and ScaleFormat. parse starts from the
 * defaults, overlays the stored keys and lets a format out only after valid() accepts it; toJson
 * writes the three keys without that check.
 */
#include "domain/barcode/scale_format.h"

#include <algorithm>

#include "core/json_fields.h"

namespace tamvio::domain::barcode {

std::optional<ScaleFormat> ScaleFormat::parse(const core::JsonObject& object) {
  ScaleFormat format;
  if (const auto* prefix = core::jsonMember(object, "prefix"); prefix && !prefix->is_null()) {
    if (!prefix->is_string()) core::throwJsonTypeError("scale label prefix must be text");
    format.prefix = prefix->get<std::string>();
  }
  if (const auto digits = core::optionalInteger(object, "code_digits")) {
    // The range is tested on the 64-bit number, before the cast could change it.
    if (*digits < 0 || *digits > 12) return std::nullopt;  // far outside valid(); keeps int exact
    format.codeDigits = int(*digits);
  }
  const auto* value = core::jsonMember(object, "value");
  // Unlike the other two keys, a "value" of the wrong type does not throw: it reads as weight.
  format.value = value && value->is_string() && value->get<std::string>() == scaleValueCodes.code(ScaleValue::price)
                     ? ScaleValue::price
                     : ScaleValue::weight;
  if (!format.valid()) return std::nullopt;
  return format;
}

core::JsonObject ScaleFormat::toJson() const {
  core::JsonObject object = core::JsonObject::object();
  object["prefix"] = prefix;
  object["code_digits"] = codeDigits;
  object["value"] = std::string(scaleValueCodes.code(value));
  return object;
}

bool ScaleFormat::valid() const {
  const bool digits = std::all_of(prefix.begin(), prefix.end(), [](char c) { return c >= '0' && c <= '9'; });
  // An empty prefix passes the digit test, so it is ruled out separately. The tightest layout
  // still leaves 12 - 2 - 6 = 4 value digits.
  return !prefix.empty() && prefix.size() <= 2 && digits && codeDigits >= 4 && codeDigits <= 6 &&
         valueDigits() >= 4;
}

}  // namespace tamvio::domain::barcode
