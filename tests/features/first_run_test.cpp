// A new user's first run through the program's own start-up path (the object
// graph that `billing` builds): the stand-in server in-process on loopback, a
// fresh home folder with no documents folder and nothing in any keychain, and
// a person who signs in with a one-time code, chooses a PIN, creates a
// business and reaches home, all by object names under the offscreen platform.
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/root/billing_app.h"
#include "app/router/router_view.h"
#include "app/startup/application_folders.h"
#include "core/uuid.h"
#include "data/local/business_files.h"
#include "devserver/dev_server.h"
#include "features/pages/pages.h"
#include "features/shell/topbar/status_controls.h"
#include "l10n/areas/shell_tests.h"
#include "platform/credential_store.h"
#include "../widget_test_application.h"
#include "screen_driver.h"

namespace tamvio::features::firstrun {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using topbar::BadgeState;
using topbar::SyncBadge;
using testing::settle;

constexpr const char* phoneDigits = "9876543210";

// The keychain of a computer that never ran the program: empty, and telling
// which keys were written.
class EmptyKeychain : public platform::CredentialStore {
public:
  QCoro::Task<std::optional<std::string>> read(std::string key) override { return inner_.read(std::move(key)); }
  QCoro::Task<void> write(std::string key, std::string secret) override {
    written.insert(key);
    return inner_.write(std::move(key), std::move(secret));
  }
  QCoro::Task<void> remove(std::string key) override { return inner_.remove(std::move(key)); }

  std::set<std::string> written;

private:
  platform::InMemoryCredentialStore inner_;
};

// HOME and the XDG folders point into a new temporary folder while it lives.
class FreshHome {
public:
  FreshHome() : home_(fs::temp_directory_path() / ("first-run-" + core::uuidV7())) {
    fs::create_directories(home_);
    set("HOME", home_);
    set("XDG_CONFIG_HOME", home_ / ".config");
    set("XDG_DATA_HOME", home_ / ".local" / "share");
    set("XDG_CACHE_HOME", home_ / ".cache");
    // Qt keeps the configuration folder it found first for the whole process.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString((home_ / ".config").string()));
  }
  ~FreshHome() {
    for (const auto& [name, value] : saved_) {
      if (value) qputenv(name.c_str(), QByteArray::fromStdString(*value));
      else qunsetenv(name.c_str());
    }
    std::error_code ignored;
    fs::permissions(home_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(home_, ignored);
  }
  FreshHome(const FreshHome&) = delete;
  FreshHome& operator=(const FreshHome&) = delete;

  const fs::path& path() const { return home_; }

private:
  void set(const std::string& name, const fs::path& value) {
    const char* before = std::getenv(name.c_str());
    saved_.emplace(name, before ? std::optional<std::string>(before) : std::nullopt);
    qputenv(name.c_str(), QByteArray::fromStdString(value.string()));
  }

  fs::path home_;
  std::map<std::string, std::optional<std::string>> saved_;
};

class FirstRun : public ::testing::Test, public testing::ScreenDriver {
protected:
  void SetUp() override {
    tamvio::testing::offscreenApplication();
    devserver::DevServer::Options options;
    options.sendDevCode = true;
    server = std::make_unique<devserver::DevServer>(core::systemClock(), options);
    server->start();
  }
  void TearDown() override { server->stop(); }

  // Runs the program as `billing` does; `steps` drive its window from inside
  // its event loop, and the program ends when they return.
  int runProgram(const std::function<void()>& steps) {
    app::setApplicationNames();
    const app::StartupContext context{app::applicationSupportFolder(), server->baseUrl(), nullptr, nullptr, &keychain};
    QTimer::singleShot(0, [&] {
      window = findWindow();
      if (window != nullptr) steps();
      else ADD_FAILURE() << "the program shows no window";
      QCoreApplication::exit(0);
    });
    const int code = app::runBillingApp(tamvio::testing::offscreenApplication(), context, features::addPages);
    window = nullptr;
    return code;
  }

  static QMainWindow* findWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* main = qobject_cast<QMainWindow*>(widget); main != nullptr && main->isVisible()) return main;
    }
    return nullptr;
  }

  // Controls are looked for in the whole window: the failure of a business's
  // first open stands in place of the pages.
  QWidget* searchArea() const override { return window; }
  std::string pageName() const override { return page() != nullptr ? page()->objectName().toStdString() : ""; }
  QWidget* page() const {
    auto* view = window->findChild<app::RouterView*>();
    return view != nullptr ? view->currentPage() : nullptr;
  }
  bool on(const std::string& name) const { return until([&] { return pageName() == "page-" + name; }); }
  std::string labelText(const char* name) const {
    auto* label = find<QLabel>(name);
    return label != nullptr ? label->text().toStdString() : "<" + std::string(name) + " not shown>";
  }

  // Login by code, the PIN twice, and the new-business form sent.
  void signUpAndCreate(const QString& businessName) {
    ASSERT_TRUE(on("LoginScreen")) << pageName();
    type("phone", phoneDigits);
    enter("phone");
    ASSERT_TRUE(until([&] { return shows("dev-code"); }));
    click("dev-code");
    enter("code");
    ASSERT_TRUE(on("PinSetupScreen")) << pageName();
    pin("2580");
    pin("2580");  // the same again
    ASSERT_TRUE(on("StartScreen")) << pageName();
    ASSERT_TRUE(until([&] { return shows("business-name"); }));
    type("business-name", businessName);
    click("create-business");
  }

  std::string createdBusinessId() const {
    for (const auto& request : server->requests()) {
      if (request.method == "POST" && request.path == "/api/v1/businesses") {
        return Json::parse(request.body).at("id").get<std::string>();
      }
    }
    return "";
  }
  int requestsTo(const std::string& path) const {
    int count = 0;
    for (const auto& request : server->requests()) count += request.path == path ? 1 : 0;
    return count;
  }

  // The desktop top bar's badge and, once the window is narrow, the phone app bar's.
  SyncBadge* badgeIn(const char* bar) const {
    for (QWidget* holder : window->findChildren<QWidget*>(bar)) {
      if (auto* badge = holder->findChild<SyncBadge*>("sync-badge")) return badge;
    }
    return nullptr;
  }

  FreshHome home;
  EmptyKeychain keychain;
  std::unique_ptr<devserver::DevServer> server;
  QMainWindow* window = nullptr;
};

TEST_F(FirstRun, SignsInSetsAPinCreatesABusinessAndReachesHomeWithSyncRunning) {
  const auto documents = data::local::documentsFolder();
  ASSERT_TRUE(documents);
  ASSERT_FALSE(fs::exists(*documents));  // a computer that never had one
  const QFont fontBefore = QApplication::font();
  const QPalette paletteBefore = QApplication::palette();
  const QString styleSheetBefore = qApp->styleSheet();
  const int code = runProgram([&] {
    EXPECT_NE(qApp->styleSheet(), styleSheetBefore);  // the program's look is the application's
    signUpAndCreate("Asha Stores");
    ASSERT_TRUE(until([&] { return shows("home-screen"); }))
        << pageName() << " " << labelText("error-view-message") << " " << labelText("error-view-detail");

    const std::string id = createdBusinessId();
    EXPECT_TRUE(fs::is_regular_file(*documents / (data::local::businessDatabaseName(id) + ".sqlite")));
    EXPECT_FALSE(keychain.written.empty());  // the sign-in secret went to the credential store
    SyncBadge* desktop = badgeIn("top-bar");
    ASSERT_NE(desktop, nullptr);
    // The new business's set-up went up to the server, and the badge says so.
    ASSERT_TRUE(until([&] { return desktop->state() == BadgeState::synced && !server->storedOps(id).empty(); }))
        << desktop->toolTip().toStdString();
    EXPECT_GE(requestsTo("/api/v1/sync/pull"), 1);
  });
  EXPECT_EQ(code, 0);
  // The application it ran in has its own look back, so nothing drawn next inherits the program's.
  EXPECT_EQ(QApplication::font(), fontBefore);
  EXPECT_EQ(QApplication::palette(), paletteBefore);
  EXPECT_EQ(qApp->styleSheet(), styleSheetBefore);
  // Everything the run kept stayed in the fresh home.
  EXPECT_TRUE(fs::is_regular_file(home.path() / ".config" / "Tamvio" / "Tamvio.ini"));
}

// The documents folder cannot be made (a file stands in its way): the first
// open fails with the folder named; once the way is clear, "Try again" opens
// the business, and its one sync engine sends the set-up up, which both
// badges, desktop and phone, tell alike.
TEST_F(FirstRun, TryAgainAfterAFailedFirstOpenStartsSyncOnceAndTheBadgesTellItsState) {
  const auto documents = data::local::documentsFolder();
  ASSERT_TRUE(documents);
  std::ofstream(*documents) << "not a folder";
  const int code = runProgram([&] {
    signUpAndCreate("Asha Stores");
    ASSERT_TRUE(until([&] { return shows("bootstrap-retry"); })) << pageName();
    const auto texts = l10n::localizationsFor("en");
    EXPECT_EQ(labelText("error-view-message"),
              l10n::ShellTestsTexts::of(*texts).businessFolderUnavailable(documents->string()));
    const std::string id = createdBusinessId();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(requestsTo("/api/v1/sync/pull"), 0);  // no engine before the business is ready

    fs::remove(*documents);
    click("bootstrap-retry");
    ASSERT_TRUE(until([&] { return shows("home-screen"); })) << labelText("error-view-message");
    SyncBadge* desktop = badgeIn("top-bar");
    ASSERT_NE(desktop, nullptr);
    ASSERT_TRUE(until([&] { return desktop->state() == BadgeState::synced && !server->storedOps(id).empty(); }))
        << desktop->toolTip().toStdString();
    // One engine: one push of the set-up. Its pull is one, or two when a
    // slow machine let the next pass (1.5 s after the outbox changed) begin;
    // a second engine would push the set-up again.
    EXPECT_EQ(requestsTo("/api/v1/sync/push"), 1);
    EXPECT_GE(requestsTo("/api/v1/sync/pull"), 1);
    EXPECT_LE(requestsTo("/api/v1/sync/pull"), 2);

    window->resize(600, 800);  // the phone shell, with its own badge
    settle();
    ASSERT_TRUE(until([&] { return badgeIn("phone-app-bar") != nullptr; }));
    SyncBadge* phone = badgeIn("phone-app-bar");
    EXPECT_EQ(phone->state(), desktop->state());
    EXPECT_EQ(phone->toolTip(), desktop->toolTip());
  });
  EXPECT_EQ(code, 0);
}

// Two businesses created one after the other through the switch dialog, the
// home page shown all the while, each closing the dialog as it opens; home
// stands again at the end.
TEST_F(FirstRun, TwoBusinessesCreatedBackToBackFromHomeEachOpenInTurn) {
  const int code = runProgram([&] {
    signUpAndCreate("Asha Stores");
    ASSERT_TRUE(until([&] { return shows("home-screen"); })) << pageName();
    for (const QString& name : {QStringLiteral("Bina Mart"), QStringLiteral("Chetan Kirana")}) {
      click("top-switch-business");
      QDialog* dialog = nullptr;
      ASSERT_TRUE(until([&] {
        dialog = window->findChild<QDialog*>("switch-business");
        return dialog != nullptr && find<QAbstractButton>("add-business", dialog) != nullptr;
      }));
      click("add-business", dialog);
      auto* field = find<QLineEdit>("business-name", dialog);
      ASSERT_NE(field, nullptr);
      QTest::keyClicks(field, name);
      QPointer<QDialog> shown(dialog);
      click("create-business", dialog);
      ASSERT_TRUE(until([&] { return shown.isNull(); })) << name.toStdString();
    }
    ASSERT_TRUE(until([&] { return shows("home-screen") && shows("top-switch-business"); })) << pageName();
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace tamvio::features::firstrun
