/*
 * Each choice is read from the preferences once, when its object is made, and served from a cell
 * in memory after that. Setting one writes the preference and then the cell, which tells its
 * listeners only when the value differs.
 */
#include "app/providers/device_choices.h"

#include <utility>

#include "platform/preferences.h"

namespace tamvio::app {

// value_ is read with key_, so key_ must stay declared before it in the class.
RememberedId::RememberedId(platform::Preferences& preferences, std::string key)
    : preferences_(preferences), key_(std::move(key)), value_(preferences.value(key_)) {}

void RememberedId::set(const std::optional<std::string>& id) {
  if (id) {
    preferences_.setValue(key_, *id);
  } else {
    preferences_.remove(key_);
  }
  value_.set(id);
}

CounterFirm::CounterFirm(platform::Preferences& preferences, const std::string& businessId)
    : RememberedId(preferences, "counter_firm." + businessId) {}

CounterGodown::CounterGodown(platform::Preferences& preferences, const std::string& businessId)
    : RememberedId(preferences, "counter_godown." + businessId) {}

LastSalesman::LastSalesman(platform::Preferences& preferences) : RememberedId(preferences, "last_salesman") {}

// Only the stored text "true" counts as on.
FirmViewAll::FirmViewAll(platform::Preferences& preferences, const std::string& businessId)
    : preferences_(preferences), key_("firm_view_all." + businessId), value_(preferences.value(key_) == "true") {}

void FirmViewAll::set(bool all) {
  preferences_.setValue(key_, all ? "true" : "false");
  value_.set(all);
}

}  // namespace tamvio::app
