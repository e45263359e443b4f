#pragma once
// The session as the provider graph is fed it in tests: every change a new
// view, whose shared parts stay the same objects unless the step replaces them.
#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <memory>
#include <stdexcept>

#include "app/providers/session_input.h"

namespace tamvio::app::testing {

inline constexpr const char* idA = "0190a1b2-0000-7000-8000-00000000000a";
inline constexpr const char* idB = "0190a1b2-0000-7000-8000-00000000000b";

// The session as the graph is fed it: every change a new view, whose shared
// parts stay the same objects unless the step replaces them.
class FakeSession : public SessionSource {
public:
  const AsyncValue<SessionPtr>& state() const override { return state_; }

  QCoro::Task<void> finishSetup() override {
    ++finishCalls;
    if (gate) {
      auto future = gate->future();
      co_await future;
    }
    if (failFinish) throw std::runtime_error("could not store the session");
    auto next = std::make_shared<SessionView>(*current());
    next->pendingSetup.reset();
    set(next);
  }
  QCoro::Task<void> switchBusiness() override {
    auto next = std::make_shared<SessionView>(*current());
    next->business.reset();
    set(next);
    co_return;
  }

  SessionPtr current() const { return *state_.value(); }
  void set(SessionPtr view) {
    state_.setValue(std::move(view));
    changed.tell();
  }
  // A copy of the current view changed by `step`.
  template <typename Step>
  void change(Step step) {
    auto next = std::make_shared<SessionView>(*current());
    step(*next);
    set(next);
  }

  int finishCalls = 0;
  bool failFinish = false;
  std::shared_ptr<QPromise<void>> gate;

private:
  AsyncValue<SessionPtr> state_;
};

inline std::shared_ptr<const data::session::ActiveBusiness> businessOf(const char* id, std::string name, bool canWrite = true,
                                                 std::optional<std::string> series = "A") {
  return std::make_shared<const data::session::ActiveBusiness>(data::session::ActiveBusiness{id, std::move(name), "device-1", canWrite, series});
}


// A signed-in, unlocked owner of business A.
inline std::shared_ptr<SessionView> ownerOfA() {
  auto view = std::make_shared<SessionView>();
  view->hasUsers = true;
  view->locale = "en";
  view->business = businessOf(idA, "Asha Stores");
  view->activeUser = std::make_shared<const SessionUser>(SessionUser{"user-1", "Asha", "+919800000001"});
  view->rights = {"billing", "settings", "owner"};
  view->visibleRights = view->rights;
  return view;
}

}  // namespace tamvio::app::testing
