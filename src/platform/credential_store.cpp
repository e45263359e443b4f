#include "platform/credential_store.h"

namespace tamvio::platform {

QCoro::Task<std::optional<std::string>> InMemoryCredentialStore::read(std::string key) {
  const auto found = secrets_.find(key);
  if (found == secrets_.end()) co_return std::nullopt;
  co_return found->second;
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
