#pragma once
// What the provider graph reads of the device session, and where it comes
// from. A new SessionView arrives on every change of the session; its shared
// parts (the open business, the active user, the grid) are compared by
// identity: the same object means nothing changed, a new object means a new
// value even when its fields are equal. Everything else compares by value.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "data/session/active_business.h"
#include "data/session/session.h"
#include "domain/rights/user_grid.h"

namespace tamvio::app {

struct SessionUser {
  std::string id;
  std::string name;
  std::string phone;
};

struct SessionView {
  bool pendingLogin = false;  // a verified login waiting for its PIN
  bool hasUsers = false;
  bool locked = false;
  std::string locale;  // empty: none
  std::shared_ptr<const data::session::ActiveBusiness> business;  // none: no business open
  std::shared_ptr<const SessionUser> activeUser;
  std::vector<std::string> rights;         // the active user's edit rights in the open business
  std::vector<std::string> visibleRights;  // those, then the view-only ones
  std::shared_ptr<const domain::rights::UserGrid> grid;  // none: the fixed grid allowing everything
  // The form of a business created on this computer, waiting to be applied;
  // its "business_id" names the business.
  std::optional<nlohmann::ordered_json> pendingSetup;
};

using SessionPtr = std::shared_ptr<const SessionView>;

// The graph's view of a stored session. Each shared part of `previous` is
// kept when the session's value of it is unchanged, so that only a real
// change (another business, a take-over, another user, new rights) reaches
// what depends on it.
SessionPtr sessionViewOf(const data::session::Session& session, const SessionPtr& previous);

// The session notifier as the graph sees it. `changed` is told on every
// change of the state (loading, a new value, a failure).
class SessionSource {
public:
  virtual ~SessionSource() = default;
  virtual const AsyncValue<SessionPtr>& state() const = 0;
  // Removes the pending set-up from the session and stores it.
  virtual QCoro::Task<void> finishSetup() = 0;
  // Closes the open business (the person chooses another one).
  virtual QCoro::Task<void> switchBusiness() = 0;

  Notice changed;
};

}  // namespace tamvio::app
