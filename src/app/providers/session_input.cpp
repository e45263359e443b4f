/*
 * Turns the device session into a fresh view: plain fields are copied each time, while the
 * business, user and grid objects are taken over from the previous view when their contents match.
 * With no previous view, each shared part that is present is made new.
 */
#include "app/providers/session_input.h"

namespace tamvio::app {
namespace {

// A change in a field missing from this comparison would keep the old object, and so the old
// value, in the new view.
bool sameBusiness(const data::session::ActiveBusiness& a, const data::session::ActiveBusiness& b) {
  return a.id == b.id && a.name == b.name && a.deviceId == b.deviceId && a.canWrite == b.canWrite &&
         a.seriesCode == b.seriesCode;
}

}  // namespace

SessionPtr sessionViewOf(const data::session::Session& session, const SessionPtr& previous) {
  auto view = std::make_shared<SessionView>();
  view->pendingLogin = session.pendingLogin().has_value();
  view->hasUsers = !session.users().empty();
  view->locked = session.locked();
  view->locale = session.locale();
  view->pendingSetup = session.pendingSetup();
  view->rights = session.rights();
  view->visibleRights = session.visibleRights();
  if (const auto& business = session.business()) {
    view->business = previous && previous->business && sameBusiness(*previous->business, *business)
                         ? previous->business
                         : std::make_shared<const data::session::ActiveBusiness>(*business);
  }
  if (const data::session::DeviceUser* user = session.activeUser()) {
    SessionUser now{user->id, user->name.value_or(""), user->phone};
    const auto& before = previous ? previous->activeUser : nullptr;
    view->activeUser = before && before->id == now.id && before->name == now.name && before->phone == now.phone
                           ? before
                           : std::make_shared<const SessionUser>(std::move(now));
  }
  // The grid needs both parts; without either it stays null. It is compared by content, so equal
  // rights keep the previous pointer even after a change of user.
  if (view->business && view->activeUser) {
    auto grid = session.grid();
    view->grid = previous && previous->grid && *previous->grid == grid
                     ? previous->grid
                     : std::make_shared<const domain::rights::UserGrid>(std::move(grid));
  }
  return view;
}

}  // namespace tamvio::app
