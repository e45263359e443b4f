#pragma once
// Two choices of this computer for one business, kept in its preferences and
// never synced: the firm used for counter billing ("counter_firm." and the
// business id) and whether the home figures show all firms together
// ("firm_view_all." and the business id). Each business keeps its own pair.
// `set` writes the preference before it changes the value, so a rebuild that
// reads the preference again sees the new choice; a failing write leaves the
// value as it was.
#include <optional>
#include <string>

#include "app/providers/cells.h"

namespace tamvio::platform {
class Preferences;
}

namespace tamvio::app {

class CounterFirm {
public:
  // The business id is empty when no business is open.
  CounterFirm(platform::Preferences& preferences, const std::string& businessId);

  const std::optional<std::string>& value() const { return value_.get(); }
  // None removes the choice.
  void set(const std::optional<std::string>& firmId);
  Notice& changed() { return value_.changed; }

private:
  platform::Preferences& preferences_;
  std::string key_;
  Cell<std::optional<std::string>> value_;
};

class FirmViewAll {
public:
  FirmViewAll(platform::Preferences& preferences, const std::string& businessId);

  // False when never set for the business.
  bool value() const { return value_.get(); }
  void set(bool all);
  Notice& changed() { return value_.changed; }

private:
  platform::Preferences& preferences_;
  std::string key_;
  Cell<bool> value_;
};

}  // namespace tamvio::app
