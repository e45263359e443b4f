// The credential stores. The keychain round trip runs against a secret
// service started for it: the test program runs itself again inside a
// private D-Bus session with an unlocked keyring in a throw-away home, so
// the user's own keychain is never touched.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "core/credential_store_unavailable.h"
#include "core/uuid.h"
#include "platform/credential_store.h"
#include "platform/keychain_credential_store.h"

namespace tamvio::platform {
namespace {

constexpr const char* childMark = "TAMVIO_KEYRING_CHILD";
constexpr const char* noBusMark = "TAMVIO_NO_BUS_CHILD";

void ensureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

QCoro::Task<> settle(QCoro::Task<std::optional<std::string>> task, std::optional<std::string>& value,
                     std::exception_ptr& error, bool& done, QEventLoop& loop) {
  try {
    value = co_await std::move(task);
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
  loop.quit();
}

QCoro::Task<std::optional<std::string>> nothing(QCoro::Task<void> task) {
  co_await std::move(task);
  co_return std::nullopt;
}

// Runs the task on the event loop to its end; a hang ends the program.
std::optional<std::string> run(QCoro::Task<std::optional<std::string>> task) {
  ensureApplication();
  QEventLoop loop;
  std::optional<std::string> value;
  std::exception_ptr error;
  bool done = false;
  auto settling = settle(std::move(task), value, error, done, loop);
  if (!done) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      std::fprintf(stderr, "the keychain did not answer within 60 seconds\n");
      std::abort();
    });
    guard.start(std::chrono::seconds(60));
    loop.exec();
  }
  if (error) std::rethrow_exception(error);
  return value;
}

void run(QCoro::Task<void> task) { run(nothing(std::move(task))); }

// Write, read twice, overwrite, remove, remove again: what the session store relies on.
void roundTrip(CredentialStore& store, const std::string& key) {
  EXPECT_EQ(run(store.read(key)), std::nullopt);
  run(store.write(key, R"({"token":"t-1","pin_hash":"h"})"));
  EXPECT_EQ(run(store.read(key)), R"({"token":"t-1","pin_hash":"h"})");
  EXPECT_EQ(run(store.read(key)), R"({"token":"t-1","pin_hash":"h"})");  // reading leaves it there
  run(store.write(key, "second"));
  EXPECT_EQ(run(store.read(key)), "second");
  run(store.remove(key));
  EXPECT_EQ(run(store.read(key)), std::nullopt);
  run(store.remove(key));  // nothing there: not a failure
}

TEST(InMemoryCredentialStore, RoundTrip) {
  InMemoryCredentialStore store;
  roundTrip(store, "session.user.u1");
}

std::string selfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Runs the command; its output and its exit status.
std::pair<std::string, int> outputOf(const std::string& command) {
  std::string output;
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return {"popen failed", -1};
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), child) != nullptr) output += buffer.data();
  return {output, pclose(child)};
}

bool onPath(const char* program) {
  const std::string probe = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

TEST(KeychainCredentialStore, RoundTripThroughASecretService) {
  if (std::getenv(childMark) != nullptr) {
    KeychainCredentialStore store("tamvio-test");
    roundTrip(store, "session.user." + core::uuidV7());
    return;
  }
  if (!onPath("dbus-run-session") || !onPath("gnome-keyring-daemon"))
    GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed: no secret service to test against";

  const auto home = std::filesystem::temp_directory_path() / ("keyring-home-" + core::uuidV7());
  std::filesystem::create_directories(home);
  // The keyring daemon reads the password of a new login keyring from its
  // input; an empty one makes no keyring, so the throw-away home gets one.
  const std::string command = "HOME='" + home.string() + "' XDG_DATA_HOME='" + home.string() + "/data' " +
                              childMark + "=1 dbus-run-session -- sh -c '" +
                              "printf throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || "
                              "{ echo KEYRING-DID-NOT-START; exit 0; }; " +
                              // The daemon forks before it owns its bus name: a test that asks at once
                              // starts a second daemon over the keyring file the first is still writing.
                              "i=0; until dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                              "/org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets "
                              "2>/dev/null | grep -q true; do i=$((i+1)); [ $i -gt 200 ] && break; sleep 0.05; done; "
                              "exec \"$0\" "
                              "--gtest_filter=KeychainCredentialStore.RoundTripThroughASecretService' '" +
                              selfPath() + "' 2>&1";
  const auto [output, status] = outputOf(command);
  std::filesystem::remove_all(home);

  if (output.find("KEYRING-DID-NOT-START") != std::string::npos)
    GTEST_SKIP() << "the keyring daemon could not start here: " << output;
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// No session bus at all, as on a computer with no desktop session: every
// operation fails as a store that cannot be reached, and no secret lands in a
// file instead. Run in a child with a throw-away home and a bus address that
// leads nowhere.
TEST(KeychainCredentialStore, WithoutASessionBusItIsUnavailableAndKeepsNoSecretInAFile) {
  constexpr const char* secret = "secret-that-must-not-land-in-a-file";
  if (std::getenv(noBusMark) != nullptr) {
    KeychainCredentialStore store("tamvio-test");
    EXPECT_THROW(run(store.write("session.user.u1", secret)), core::CredentialStoreUnavailable);
    EXPECT_THROW(run(store.read("session.user.u1")), core::CredentialStoreUnavailable);
    EXPECT_THROW(run(store.remove("session.user.u1")), core::CredentialStoreUnavailable);
    return;
  }
  const auto home = std::filesystem::temp_directory_path() / ("no-bus-home-" + core::uuidV7());
  std::filesystem::create_directories(home);
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + home.string() + "' XDG_CONFIG_HOME='" +
                              home.string() + "/config' XDG_DATA_HOME='" + home.string() +
                              "/data' DBUS_SESSION_BUS_ADDRESS='unix:path=" + home.string() + "/no-bus' " +
                              noBusMark + "=1 '" + selfPath() +
                              "' --gtest_filter=KeychainCredentialStore.WithoutASessionBusItIsUnavailableAndKeepsNoSecretInAFile 2>&1";
  const auto [output, status] = outputOf(command);
  std::string found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (contents.find(secret) != std::string::npos) found += entry.path().string() + " ";
  }
  std::filesystem::remove_all(home);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
  EXPECT_EQ(found, "") << "the secret was written to a file";
}

}  // namespace
}  // namespace tamvio::platform
