#pragma once
// The layout of the EAN-13 labels a weighing scale prints: the shop prefix
// (one or two digits), the item code (code digits long), the value digits up
// to position 12 (the weight in grams or the price in paise), then the check
// digit. Kept per computer in the preferences under "scale_labels" as
// {"prefix": text, "code_digits": integer, "value": "weight" or "price"}.
#include <optional>
#include <string>

#include "core/enum_codes.h"
#include "core/json_object.h"

namespace tamvio::domain::barcode {

enum class ScaleValue { weight, price };

// Stored codes of the "value" key: a stored format, never change them.
inline constexpr core::EnumCodes<ScaleValue, 2> scaleValueCodes{{"weight", "price"}};

struct ScaleFormat {
  std::string prefix = "20";
  int codeDigits = 5;
  ScaleValue value = ScaleValue::weight;

  // Missing or null keys take the defaults above; "value" is price only when
  // stored exactly as "price". Nothing when the result is not valid(). A
  // "prefix" that is not text, or a "code_digits" that is not a whole number,
  // throws nlohmann::json::type_error.
  static std::optional<ScaleFormat> parse(const core::JsonObject& object);
  core::JsonObject toJson() const;

  // One or two digit prefix, 4 to 6 code digits, and at least 4 value digits.
  bool valid() const;
  // 12 - prefix length - code digits.
  int valueDigits() const { return 12 - int(prefix.size()) - codeDigits; }

  friend bool operator==(const ScaleFormat&, const ScaleFormat&) = default;
};

}  // namespace tamvio::domain::barcode
