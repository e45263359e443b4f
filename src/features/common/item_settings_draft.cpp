/*
 * Holds the panel's edits on copies of the stored switches and slots, so nothing reaches the books
 * until change() is saved. One table of rows drives both what rows() shows and what switchedFrom()
 * compares.
 */
#include "features/common/item_settings_draft.h"

namespace tamvio::features::setup {

using domain::products::ProductSettings;

namespace {

// The panel's order; a parent's dependent rows follow it.
struct ShownRow {
  std::string_view key;
  std::string_view parent;  // empty: always shown
};
constexpr std::array<ShownRow, 20> rowOrder{{
    {"services", {}},
    {"purchase_price", {}},
    {"mrp", {}},
    {"mrp_on_stickers", "mrp"},
    {"sale_discount", {}},
    {"wholesale", {}},
    {"second_unit", {}},
    {"granular_unit", "second_unit"},
    {"description", {}},
    {"location", {}},
    {"batches", {}},
    {ItemSettingsDraft::warningDays, "batches"},
    {"batch_oldest_first", "batches"},
    {"serials", {}},
    {"customer_prices", {}},
    {"party_prices", {}},
    {"medicines", {}},
    {"containers", {}},
    {"variants", {}},
    {"custom_fields", {}},
}};

}  // namespace

ItemSettingsDraft::ItemSettingsDraft(const ProductSettings& stored, bool partyPricesShown)
    : switches_(stored.switches()), slots_(stored.allSlots()), partyPricesShown_(partyPricesShown) {}

// A missing or non-boolean "party_prices" gives the constructor's default; another such key reads
// as off.
bool ItemSettingsDraft::on(std::string_view key) const {
  const auto found = switches_.find(key);
  if (found == switches_.end() || !found->is_boolean()) return key == "party_prices" && partyPricesShown_;
  return found->get<bool>();
}

void ItemSettingsDraft::set(std::string_view key, bool on) { switches_[std::string(key)] = on; }

std::vector<ItemSettingsRow> ItemSettingsDraft::rows(bool seesPurchases) const {
  std::vector<ItemSettingsRow> shown;
  for (const ShownRow& row : rowOrder) {
    if (row.key == "purchase_price" && !seesPurchases) continue;
    // With "mrp" off, "mrp_on_stickers" is left out of the list, but its value in the map is
    // untouched.
    if (!row.parent.empty() && !on(row.parent)) continue;
    shown.push_back({row.key, !row.parent.empty()});
  }
  return shown;
}

bool ItemSettingsDraft::switchedFrom(const ItemSettingsDraft& loaded) const {
  for (const ShownRow& row : rowOrder) {
    // Compares what is shown, not what is stored: setting an absent switch to its default is no
    // change. The warning days are skipped because their text is not held here.
    if (row.key != warningDays && on(row.key) != loaded.on(row.key)) return true;
  }
  if (slots_.size() != loaded.slots_.size()) return true;
  for (std::size_t at = 0; at < slots_.size(); ++at) {
    if (slots_[at].on != loaded.slots_[at].on) return true;
  }
  return false;
}

void ItemSettingsDraft::setSlotOn(int slot, bool on) {
  for (auto& field : slots_) {
    if (field.slot == slot) field.on = on;
  }
}

data::repositories::ProductSettingsChange ItemSettingsDraft::change(const std::array<std::string, 6>& names,
                                                                    std::string_view typedDays) const {
  // Only true or false is written: a stored value of another type stays as it was.
  core::JsonObject known = core::JsonObject::object();
  for (const auto& [key, value] : switches_.items()) {
    if (value.is_boolean()) known[key] = value;
  }
  std::vector<domain::products::CustomField> fields;
  for (const auto& slot : slots_) {
    auto field = slot;
    // Slots are numbered from 1 and names from 0, so slot 3 takes names[2]; a number outside 1 to
    // 6 makes at() throw.
    field.name = names.at(static_cast<std::size_t>(slot.slot - 1));
    fields.push_back(std::move(field));
  }
  return {.batchWarningDays = ProductSettings::batchWarningDaysFrom(typedDays),
          .customFields = std::move(fields),
          .switches = ProductSettings::switchesJson(known)};
}

}  // namespace tamvio::features::setup
