#pragma once
// Refusals of the sign-in operations. Callers branch on the class and its
// reason code.
#include <string>

#include "core/domain_error.h"

namespace tamvio::data::account {

// A wrong PIN on the lock screen. triesLeft counts down from 4; 0 means the
// person was removed from this computer and must sign in again.
class WrongPin : public core::DomainError {
public:
  explicit WrongPin(int triesLeft)
      : core::DomainError("wrong_pin", "wrong PIN, " + std::to_string(triesLeft) + " tries left"),
        triesLeft_(triesLeft) {}
  int triesLeft() const noexcept { return triesLeft_; }

private:
  int triesLeft_;
};

// The person who just signed in holds no rights in the business already open here.
class NotAUserHere : public core::DomainError {
public:
  NotAUserHere() : core::DomainError("not_a_user_here") {}
};

// An operation asked in a state where it cannot run (a caller's mistake):
// "not_loaded", "no_pending_login", "user_not_listed", "no_active_user",
// "no_business_open", "local_copy", "invalid_pin", "unknown_locale".
class SessionStateError : public core::DomainError {
public:
  using core::DomainError::DomainError;
};

}  // namespace tamvio::data::account
