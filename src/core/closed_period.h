#pragma once
// The closed-books rule: once the books are closed up to a date, no change
// dated on or before it may be recorded. This decides, for one operation about
// to be recorded, which date counts and whether it is refused; the repository
// turns a refusal into PeriodClosed.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tamvio::core {

struct ClosedPeriod {
  // The business date the rule reads from an operation (entity, op type,
  // payload), or nothing when the rule does not apply to it. A stock
  // adjustment's "occurred_at" that is not a timestamp throws FormatError.
  static std::optional<std::string> dateOf(std::string_view entity, std::string_view opType,
                                           const nlohmann::ordered_json& payload);
  // True when the operation is dated on or before the closed-until date.
  static bool refuses(std::string_view entity, std::string_view opType, const nlohmann::ordered_json& payload,
                      const std::optional<std::string>& closedUntil);
};

}  // namespace tamvio::core
