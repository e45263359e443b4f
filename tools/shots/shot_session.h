#pragma once
// A signed-in, unlocked owner of the sample shop that never changes: the
// session the pictures of business pages are drawn under, in the language
// the picture is drawn in (as the account's language gives the window's).
#include <memory>
#include <string>

#include "app/providers/session_input.h"
#include "data/session/session.h"

namespace tamvio::shots {

inline constexpr const char* shotShopId = "0190a1b2-0000-7000-8000-0000000005b0";

class ShotSession : public app::SessionSource {
public:
  ShotSession(std::string businessName, std::string deviceId, std::string locale = "en") {
    auto view = std::make_shared<app::SessionView>();
    view->hasUsers = true;
    view->locale = std::move(locale);
    view->business = std::make_shared<const data::session::ActiveBusiness>(
        data::session::ActiveBusiness{shotShopId, std::move(businessName), std::move(deviceId), true, "A"});
    view->activeUser = std::make_shared<const app::SessionUser>(app::SessionUser{"user-1", "Asha", "+919800000001"});
    view->rights = data::session::Rights::all();
    view->visibleRights = view->rights;
    state_.setValue(view);
  }
  const app::AsyncValue<app::SessionPtr>& state() const override { return state_; }
  QCoro::Task<void> finishSetup() override { co_return; }
  QCoro::Task<void> switchBusiness() override { co_return; }

private:
  app::AsyncValue<app::SessionPtr> state_;
};

}  // namespace tamvio::shots
