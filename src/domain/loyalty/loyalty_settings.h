#pragma once
// A shop's loyalty scheme (the `loyalty_settings` JSON text): one point for
// every so many paise spent since a start date, each point worth so many
// paise on a later bill, used at least so many at a time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_object.h"

namespace tamvio::domain::loyalty {

struct LoyaltySettings {
  bool on = false;
  std::optional<std::string> since;          // yyyy-MM-dd; none counts every bill
  std::int64_t spendPerPointPaise = 10000;   // ₹100 earns one point
  std::int64_t pointValuePaise = 100;        // one point is worth ₹1
  std::int64_t minPoints = 0;

  // The defaults for null or empty text and for JSON that is not an object;
  // each missing or null member takes its default. Raises the JSON parser's
  // error for text that is not JSON and a type error for a member of the
  // wrong JSON type ("since" not text, a number that is not an integer).
  static LoyaltySettings parse(std::optional<std::string_view> text);
  // {"on", "since" (only when set), "spend_per_point_paise", "point_value_paise", "min_points"}.
  core::JsonObject toJson() const;

  friend bool operator==(const LoyaltySettings&, const LoyaltySettings&) = default;
};

// One party's standing in the scheme.
struct LoyaltyBalance {
  std::int64_t spendPaise = 0;  // sales minus credit notes since the start date
  std::int64_t earnedPoints = 0;
  std::int64_t usedPoints = 0;

  // The balance from the counted spend and the points redeemed: points are
  // earned for whole multiples of the spend per point (rounded down) and only
  // on a spend above zero.
  static LoyaltyBalance of(std::int64_t spendPaise, std::int64_t usedPoints, const LoyaltySettings& settings);

  friend bool operator==(const LoyaltyBalance&, const LoyaltyBalance&) = default;
};

}  // namespace tamvio::domain::loyalty
