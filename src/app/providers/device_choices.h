#pragma once
// Choices of this computer, kept in its preferences and never synced. For one
// business: the firm used for counter billing ("counter_firm." and the
// business id), the godown its counter sales take goods from
// ("counter_godown." and the business id) and whether the home figures show
// all firms together ("firm_view_all." and the business id); each business
// keeps its own. For every business and user: the salesman of the last bill
// saved with one ("last_salesman").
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

// An id this computer remembers under one preference key; none: nothing stored.
class RememberedId {
public:
  RememberedId(platform::Preferences& preferences, std::string key);

  const std::optional<std::string>& value() const { return value_.get(); }
  // None removes the choice.
  void set(const std::optional<std::string>& id);
  Notice& changed() { return value_.changed; }

private:
  platform::Preferences& preferences_;
  std::string key_;
  Cell<std::optional<std::string>> value_;
};

class CounterFirm : public RememberedId {
public:
  // The business id is empty when no business is open.
  CounterFirm(platform::Preferences& preferences, const std::string& businessId);
};

// None: the main godown.
class CounterGodown : public RememberedId {
public:
  CounterGodown(platform::Preferences& preferences, const std::string& businessId);
};

// Set after a bill with a salesman was saved, never with none.
class LastSalesman : public RememberedId {
public:
  explicit LastSalesman(platform::Preferences& preferences);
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
