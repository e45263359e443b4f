/*
 * Converts one charge between its stored JSON object and the struct, reading loosely typed
 * switches strictly and writing every key each time.
 */
#include "domain/billing/additional_charge.h"

#include "core/json_fields.h"

namespace tamvio::domain::billing {

AdditionalCharge AdditionalCharge::fromJson(const core::JsonObject& object) {
  const auto* kind = core::jsonMember(object, "kind");
  // The values are matched to the fields by position, so their order must follow the declaration.
  return AdditionalCharge{
      core::optionalText(object, "name").value_or(""),
      core::storedTrue(object, "on"),
      core::optionalText(object, "sac"),
      core::storedTrue(object, "taxed"),
      core::optionalText(object, "tax_rate_id"),
      kind != nullptr && kind->is_string() && kind->get<std::string>() == "percent",
  };
}

core::JsonObject AdditionalCharge::toJson() const {
  core::JsonObject object = core::JsonObject::object();
  object["name"] = name;
  object["on"] = on;
  object["sac"] = sac ? core::JsonObject(*sac) : core::JsonObject();
  object["taxed"] = taxed;
  // A rate left on an untaxed charge is dropped here, so reading the object back gives a charge
  // without it.
  object["tax_rate_id"] = taxed && taxRateId ? core::JsonObject(*taxRateId) : core::JsonObject();
  object["kind"] = percent ? "percent" : "amount";
  return object;
}

}  // namespace tamvio::domain::billing
