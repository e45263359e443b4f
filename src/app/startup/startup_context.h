#pragma once
// What the entry point hands the application's root once this copy holds the
// single-instance lock.
#include <filesystem>
#include <string>

namespace tamvio::core {
class ErrorLog;
}
namespace tamvio::platform {
class CredentialStore;
}

namespace tamvio::app {

class ErrorHooks;

struct StartupContext {
  std::filesystem::path supportFolder;  // the per-user application-support folder
  std::string serverUrl;                // the account and sync server, checked by the client
  core::ErrorLog* errorLog = nullptr;   // the run's one log
  ErrorHooks* hooks = nullptr;          // where failures of actions go to be shown
  // Where the sign-in secrets are kept; null: the desktop's keychain.
  platform::CredentialStore* credentials = nullptr;
};

}  // namespace tamvio::app
