#pragma once
// The operating system's protected store of secrets (tokens, the backup
// password), by key. Asynchronous because the system keychains answer on the
// event loop. Tests use InMemoryCredentialStore.
#include <map>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

namespace tamvio::platform {

class CredentialStore {
public:
  virtual ~CredentialStore() = default;
  // The secret, or nothing when none is stored under the key.
  virtual QCoro::Task<std::optional<std::string>> read(std::string key) = 0;
  virtual QCoro::Task<void> write(std::string key, std::string secret) = 0;
  // Removing a key that holds nothing is not a failure.
  virtual QCoro::Task<void> remove(std::string key) = 0;
};

class InMemoryCredentialStore : public CredentialStore {
public:
  QCoro::Task<std::optional<std::string>> read(std::string key) override;
  QCoro::Task<void> write(std::string key, std::string secret) override;
  QCoro::Task<void> remove(std::string key) override;

private:
  std::map<std::string, std::string> secrets_;
};

}  // namespace tamvio::platform
