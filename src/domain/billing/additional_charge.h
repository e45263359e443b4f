#pragma once
// One additional charge of a shop's bill set-up (making charges, packing, a
// rounding adjustment): a name, whether it is on, its SAC code, whether it is
// taxed and at which tax rate group, and whether it is a percentage of the
// goods value or a flat amount. Stored as a JSON object with six keys.
#include <optional>
#include <string>

#include "core/json_object.h"

namespace tamvio::domain::billing {

struct AdditionalCharge {
  std::string name;                       // may be empty
  bool on = false;
  std::optional<std::string> sac;         // printed on the charge line
  bool taxed = false;
  std::optional<std::string> taxRateId;   // the tax rate group of a taxed charge
  bool percent = false;                   // else a flat amount

  // Switches read as on only when stored exactly true; the kind is a percentage
  // only for exactly "percent". A "name", "sac" or "tax_rate_id" that is neither
  // text nor null raises nlohmann's type error.
  static AdditionalCharge fromJson(const core::JsonObject& object);
  // All six keys in stored order; "tax_rate_id" is null for an untaxed charge.
  core::JsonObject toJson() const;

  friend bool operator==(const AdditionalCharge&, const AdditionalCharge&) = default;
};

}  // namespace tamvio::domain::billing
