#pragma once
// This computer's protected store of secrets (its keyring or credential
// manager) could not be reached or refused access: it is not running, it is
// locked, or the user declined to unlock it. Reason codes: "no_backend" (no
// store answers), "access_denied" (locked, or access refused) and
// "store_failed" (the store answered with a failure of its own). The text
// form names the operation and the store's own words, for the error log;
// it never holds a secret.
#include <string>

#include "core/domain_error.h"

namespace tamvio::core {

class CredentialStoreUnavailable : public DomainError {
public:
  CredentialStoreUnavailable(std::string reason, const std::string& detail)
      : DomainError(reason, reason + ": " + detail) {}
};

}  // namespace tamvio::core
