/*
 * Lets the sign-in screens drive the device session without knowing the notifier behind it. Calls
 * on the interface go straight through to the session notifier, which holds the session and does
 * the work. The adapter keeps no session state of its own, so a screen that asks for the session
 * sees the notifier's value at that moment. Callers get it from the factory function as the
 * interface type only.
 */
#include "features/signin/sign_in_actions.h"

#include "data/account/session_notifier.h"

namespace tamvio::features::signin {
namespace {

class NotifierActions : public SignInActions {
public:
  explicit NotifierActions(data::account::SessionNotifier& notifier) : notifier_(notifier) {}

  const data::session::Session* session() const override { return notifier_.value(); }
  QCoro::Task<std::optional<std::string>> requestOtp(std::string phone) override {
    return notifier_.requestOtp(std::move(phone));
  }
  QCoro::Task<void> verifyOtp(std::string phone, std::string code) override {
    return notifier_.verifyOtp(std::move(phone), std::move(code));
  }
  QCoro::Task<void> setPin(std::string pin) override { return notifier_.setPin(std::move(pin)); }
  QCoro::Task<void> cancelLogin() override { return notifier_.cancelLogin(); }
  QCoro::Task<void> unlock(std::string userId, std::string pin) override {
    return notifier_.unlock(std::move(userId), std::move(pin));
  }
  QCoro::Task<void> logout() override { return notifier_.logout(); }
  QCoro::Task<std::vector<data::session::BusinessChoice>> businesses() override { return notifier_.businesses(); }
  QCoro::Task<void> openBusiness(data::session::BusinessChoice choice) override {
    return notifier_.openBusiness(std::move(choice));
  }
  QCoro::Task<void> createBusiness(data::session::Json setup) override {
    return notifier_.createBusiness(std::move(setup));
  }

private:
  // Borrowed, not owned: the notifier has to outlive this object.
  data::account::SessionNotifier& notifier_;
};

}  // namespace

std::unique_ptr<SignInActions> notifierActions(data::account::SessionNotifier& notifier) {
  return std::make_unique<NotifierActions>(notifier);
}

}  // namespace tamvio::features::signin
