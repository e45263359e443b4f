#pragma once
// The credential store on the desktop's own keychain (the secret service over
// D-Bus on Linux, the credential manager on Windows), through QtKeychain.
// Its plain-text fallback stays off: a secret that the keychain cannot hold
// is a failure, never a file.
//
// A keychain that is missing, locked or refusing throws
// core::CredentialStoreUnavailable; any other refusal CredentialStoreError.
#include <stdexcept>
#include <string>

#include "platform/credential_store.h"

namespace tamvio::platform {

// The keychain refused for a reason of its own; what() says why.
class CredentialStoreError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class KeychainCredentialStore : public CredentialStore {
public:
  // service names this application's entries in the keychain.
  explicit KeychainCredentialStore(std::string service);

  QCoro::Task<std::optional<std::string>> read(std::string key) override;
  QCoro::Task<void> write(std::string key, std::string secret) override;
  QCoro::Task<void> remove(std::string key) override;

private:
  std::string service_;
};

}  // namespace tamvio::platform
