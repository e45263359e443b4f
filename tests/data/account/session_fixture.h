#pragma once
// The sign-in state over the stand-in server: in-memory preferences and
// credential store that outlive each SessionNotifier (a new notifier over
// them is a restart), a folder for the business files, a fixed clock, a PIN
// verifier kept quick, and pauses that are recorded instead of waited.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../remote/api_client_test_fixture.h"
#include "core/credential_store_unavailable.h"
#include "data/account/session_notifier.h"
#include "data/local/business_files.h"
#include "platform/credential_store.h"
#include "platform/preferences.h"

namespace tamvio::data::account::testing {

using remote::testing::run;
using session::Json;

// A second person of the business, beside its owner.
inline constexpr const char* staffPhone = "+919812345678";

inline QCoro::Task<bool> finished(QCoro::Task<void> task) {
  co_await std::move(task);
  co_return true;
}

// Runs a task without a value to its end on the event loop; its exception rethrown.
inline void runTask(QCoro::Task<void> task) { run(finished(std::move(task))); }

// A credential store whose writes can be made to fail: with a failure of
// its own, or as a keychain that is not running.
class FlakyCredentialStore : public platform::CredentialStore {
public:
  QCoro::Task<std::optional<std::string>> read(std::string key) override { return inner.read(std::move(key)); }
  QCoro::Task<void> write(std::string key, std::string secret) override {
    if (failWrites) throw std::runtime_error("credential store refused the write");
    if (unreachable)
      throw core::CredentialStoreUnavailable("no_backend", "storing a secret failed: No keychain service available");
    return inner.write(std::move(key), std::move(secret));
  }
  QCoro::Task<void> remove(std::string key) override { return inner.remove(std::move(key)); }

  bool failWrites = false;
  bool unreachable = false;
  platform::InMemoryCredentialStore inner;
};

class SessionTest : public remote::testing::ApiClientTest {
protected:
  void SetUp() override {
    ApiClientTest::SetUp();
    folder = std::filesystem::temp_directory_path() / ("session-test-" + core::uuidV7());
    std::filesystem::create_directories(folder);
  }

  void TearDown() override {
    notifier.reset();
    std::filesystem::remove_all(folder);
    ApiClientTest::TearDown();
  }

  // A new notifier over the same preferences and credential store, built.
  SessionNotifier& restart() {
    notifier.reset();
    SessionNotifier::Options options;
    options.pinIterations = 1000;
    options.wait = [this](std::chrono::milliseconds delay) -> QCoro::Task<void> {
      waits.push_back(delay);
      co_return;
    };
    notifier = std::make_unique<SessionNotifier>(preferences, credentials, *client, folder,
                                                 core::fixedClock(core::fromMillis(now.load())), options);
    runTask(notifier->build());
    return *notifier;
  }

  const session::Session& state() const {
    if (notifier->value() == nullptr) {
      if (notifier->error()) std::rethrow_exception(notifier->error());
      throw std::runtime_error("the sign-in state is not loaded");
    }
    return *notifier->value();
  }

  // Through the login screen's steps: request a code, verify it, choose the PIN.
  void signInAs(const std::string& phone, const std::string& pin) {
    const auto code = run(notifier->requestOtp(phone));
    ASSERT_TRUE(code);
    runTask(notifier->verifyOtp(phone, *code));
    runTask(notifier->setPin(pin));
  }

  std::optional<std::string> secretOf(const std::string& userId) {
    return run(credentials.read(SessionStore::credentialKey(userId)));
  }

  // What the providers do when a business opens: its database file appears.
  std::filesystem::path openDatabaseFile(const std::string& businessId) {
    auto database = local::openBusinessDatabase(businessId, folder);
    database->setState("probe", "1");
    return folder / (local::businessDatabaseName(businessId) + ".sqlite");
  }

  std::vector<std::string> requestPaths() const {
    std::vector<std::string> paths;
    for (const auto& request : server->requests()) paths.push_back(request.method + " " + request.path);
    return paths;
  }

  platform::InMemoryPreferences preferences;
  FlakyCredentialStore credentials;
  std::filesystem::path folder;
  std::vector<std::chrono::milliseconds> waits;
  std::unique_ptr<SessionNotifier> notifier;
};

}  // namespace tamvio::data::account::testing
