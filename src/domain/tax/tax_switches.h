#pragma once
// The business's tax switches: its GST mode name and the JSON object of its
// `tax_settings` column, read on every use. A switch stored with a value that
// is not a boolean makes its getter throw the JSON type error: the settings
// screens write only booleans under these keys.
#include <optional>
#include <string>
#include <string_view>

#include "core/json_object.h"

namespace tamvio::domain::tax {

class TaxSwitches {
public:
  // Null or empty text reads as no switches set; text that is not JSON throws
  // the JSON parse error.
  static TaxSwitches of(std::string_view gstModeName, std::optional<std::string_view> taxSettingsText);

  // TDS and TCS on bills and payments; off unless stored.
  bool tds() const;
  bool tcs() const;
  // Asking for the place of supply: only a GST-regular firm, on unless stored off.
  bool placeOfSupply() const;
  // HSN codes on items: always for a GST-regular firm; otherwise on unless stored off.
  bool hsn() const;

  friend bool operator==(const TaxSwitches&, const TaxSwitches&) = default;

private:
  TaxSwitches(std::string gstModeName, core::JsonObject settings);
  bool value(const char* key, bool absent) const;

  std::string gstModeName_;
  core::JsonObject settings_;
};

}  // namespace tamvio::domain::tax
