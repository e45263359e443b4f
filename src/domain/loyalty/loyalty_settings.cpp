#include "domain/loyalty/loyalty_settings.h"

#include "core/json_fields.h"

namespace tamvio::domain::loyalty {

LoyaltySettings LoyaltySettings::parse(std::optional<std::string_view> text) {
  const core::JsonObject object = core::jsonObjectText(text);
  const LoyaltySettings defaults;
  // "on" is read leniently (anything but true is off); the others strictly.
  return LoyaltySettings{
      core::storedTrue(object, "on"),
      core::optionalText(object, "since"),
      core::optionalInteger(object, "spend_per_point_paise").value_or(defaults.spendPerPointPaise),
      core::optionalInteger(object, "point_value_paise").value_or(defaults.pointValuePaise),
      core::optionalInteger(object, "min_points").value_or(defaults.minPoints),
  };
}

core::JsonObject LoyaltySettings::toJson() const {
  core::JsonObject object = core::JsonObject::object();
  object["on"] = on;
  if (since) object["since"] = *since;
  object["spend_per_point_paise"] = spendPerPointPaise;
  object["point_value_paise"] = pointValuePaise;
  object["min_points"] = minPoints;
  return object;
}

LoyaltyBalance LoyaltyBalance::of(std::int64_t spendPaise, std::int64_t usedPoints, const LoyaltySettings& settings) {
  // A stored spend per point below one paisa cannot earn anything; dividing
  // by it would fault.
  const bool earns = spendPaise > 0 && settings.spendPerPointPaise > 0;
  return LoyaltyBalance{spendPaise, earns ? spendPaise / settings.spendPerPointPaise : 0, usedPoints};
}

}  // namespace tamvio::domain::loyalty
