#pragma once
// What the sign-in screens use of the device session: its current value and
// the operations that change it. The screens change only the session; the
// router's redirect moves the person on.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoro/QCoroTask>

#include "data/session/session.h"

namespace tamvio::data::account {
class SessionNotifier;
}

namespace tamvio::features::signin {

// Goes to a path of the router.
using Go = std::function<void(std::string_view path)>;

class SignInActions {
public:
  virtual ~SignInActions() = default;

  // nullptr while the stored state loads, and when it could not be loaded.
  virtual const data::session::Session* session() const = 0;

  // The development code, only from a server on this computer.
  virtual QCoro::Task<std::optional<std::string>> requestOtp(std::string phone) = 0;
  virtual QCoro::Task<void> verifyOtp(std::string phone, std::string code) = 0;
  virtual QCoro::Task<void> setPin(std::string pin) = 0;
  virtual QCoro::Task<void> cancelLogin() = 0;
  virtual QCoro::Task<void> unlock(std::string userId, std::string pin) = 0;
  virtual QCoro::Task<void> logout() = 0;
  virtual QCoro::Task<std::vector<data::session::BusinessChoice>> businesses() = 0;
  virtual QCoro::Task<void> openBusiness(data::session::BusinessChoice choice) = 0;
  virtual QCoro::Task<void> createBusiness(data::session::Json setup) = 0;
};

// The operations of the application's session notifier.
std::unique_ptr<SignInActions> notifierActions(data::account::SessionNotifier& notifier);

}  // namespace tamvio::features::signin
