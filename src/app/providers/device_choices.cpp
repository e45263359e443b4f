#include "app/providers/device_choices.h"

#include "platform/preferences.h"

namespace tamvio::app {

CounterFirm::CounterFirm(platform::Preferences& preferences, const std::string& businessId)
    : preferences_(preferences), key_("counter_firm." + businessId), value_(preferences.value(key_)) {}

void CounterFirm::set(const std::optional<std::string>& firmId) {
  if (firmId) {
    preferences_.setValue(key_, *firmId);
  } else {
    preferences_.remove(key_);
  }
  value_.set(firmId);
}

FirmViewAll::FirmViewAll(platform::Preferences& preferences, const std::string& businessId)
    : preferences_(preferences), key_("firm_view_all." + businessId), value_(preferences.value(key_) == "true") {}

void FirmViewAll::set(bool all) {
  preferences_.setValue(key_, all ? "true" : "false");
  value_.set(all);
}

}  // namespace tamvio::app
