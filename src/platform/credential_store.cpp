#include "platform/credential_store.h"

namespace tamvio::platform {

QCoro::Task<std::optional<std::string>> InMemoryCredentialStore::read(std::string key) {
  const auto found = secrets_.find(key);
  if (found == secrets_.end()) co_return std::nullopt;
  // A copy made here: QCoro moves from an lvalue handed to co_return when it
  // must convert it, which would empty the stored secret.
  co_return std::optional<std::string>(found->second);
}

QCoro::Task<void> InMemoryCredentialStore::write(std::string key, std::string secret) {
  secrets_[std::move(key)] = std::move(secret);
  co_return;
}

QCoro::Task<void> InMemoryCredentialStore::remove(std::string key) {
  secrets_.erase(key);
  co_return;
}

}  // namespace tamvio::platform
