#pragma once
// The item settings panel's edits, Qt-free: a copy of the stored switches,
// the six custom field slots, which rows show as the switches stand, and the
// change a save hands to the books. A switch hidden under its parent keeps
// its value and is saved with it.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_object.h"
#include "data/repositories/settings_inputs.h"
#include "domain/products/product_settings.h"

namespace tamvio::features::setup {

// One row of the panel: a switch by its stored key, or the warning-days box
// (`warningDays`); dependent rows are indented.
struct ItemSettingsRow {
  std::string_view key;
  bool indented = false;
  friend bool operator==(const ItemSettingsRow&, const ItemSettingsRow&) = default;
};

class ItemSettingsDraft {
public:
  static constexpr std::string_view warningDays = "batch_warning_days";

  // `partyPricesShown` is what "party_prices" shows while the stored map lacks
  // it (on when the business keeps a price list).
  ItemSettingsDraft(const domain::products::ProductSettings& stored, bool partyPricesShown);

  // The map's value; absent (or stored as something other than true or false): off, but see above.
  bool on(std::string_view key) const;
  void set(std::string_view key, bool on);
  // The rows shown now, in order; the purchase price only to those who see purchases.
  std::vector<ItemSettingsRow> rows(bool seesPurchases) const;

  const std::vector<domain::products::CustomField>& fieldSlots() const { return slots_; }
  void setSlotOn(int slot, bool on);

  // Whether a switch or a slot's use shows otherwise than in `loaded` (a
  // switch turned on and off again is no change).
  bool switchedFrom(const ItemSettingsDraft& loaded) const;

  // What Save stores: the known switches the map holds (others stay as stored
  // in the books), the slots named as typed (untrimmed; the books trim), and the
  // warning days typed, clamped to 0..365, or none to keep the stored number.
  data::repositories::ProductSettingsChange change(const std::array<std::string, 6>& names,
                                                   std::string_view typedDays) const;

private:
  core::JsonObject switches_;
  std::vector<domain::products::CustomField> slots_;
  bool partyPricesShown_;
};

}  // namespace tamvio::features::setup
