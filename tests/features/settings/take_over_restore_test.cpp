// A backup of another computer restored from the backup page as a person
// does it, against the stand-in server on loopback and books on file, with
// the session, the provider graph and the sync engine wired as the program
// wires them: the file and its password, the confirmation, the take-over
// with the code the server on this computer fills in, and the restore sync
// that brings back what the old computer sent after its backup.
#include "features/settings/backup_screen.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <filesystem>
#include <fstream>

#include "../business_rig.h"
#include "app/providers/background_work.h"
#include "app/providers/notifier_session.h"
#include "app/providers/server_parts.h"
#include "ui/theme/app_theme.h"
#include "core/uuid.h"
#include "data/backup/backup_file.h"
#include "data/local/business_files.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/settings_commands.h"
#include "data/repositories/waiting_for_restore_sync.h"
#include "devserver/dev_server.h"
#include "ui/message_bar.h"

namespace tamvio::features::settings::testing {
namespace {

using features::testing::BusinessRig;
using Json = nlohmann::ordered_json;

// Both computers sign in with this number, so the second one finds the old one's business in its
// list. The same number looks up the server's last code for comparison with the take-over box.
constexpr const char* takeOverPhone = "+919800000001";

// Looks first among the top-level windows, where an open dialog is found by its own name, then
// among their descendants. Hidden widgets are passed over and null is returned when nothing
// matches, so a call can serve as the condition of a runUntil wait.
template <typename T = QWidget>
T* shownNamed(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == name && top->isVisible()) return qobject_cast<T*>(top);
    for (T* found : top->findChildren<T*>(name))
      if (found->isVisible()) return found;
  }
  return nullptr;
}

// The old computer: the owner's first device of the business, with books of
// its own in memory, sending them through the stand-in server.
struct OldComputer {
  // The session view is set before the graph is built, so the graph starts with a business already
  // open. It carries the id and series code of the server's grant, the same two values that this
  // computer must have after the take-over.
  OldComputer(devserver::DevServer& server, const std::string& businessId, QNetworkAccessManager& http)
      : owner(server.signIn(takeOverPhone, "install-old")),
        grant(server.createBusiness(owner, businessId, "Asha Stores")),
        api(server.baseUrl(), http) {
    // Requests made through this client go out as the old device from here on, including those of
    // the sync engine built on it below.
    api.setToken(owner.token);
    auto view = std::make_shared<app::SessionView>();
    view->hasUsers = true;
    view->locale = "en";
    view->business = std::make_shared<const data::session::ActiveBusiness>(
        data::session::ActiveBusiness{businessId, "Asha Stores", grant.id, true, grant.seriesCode});
    view->activeUser = std::make_shared<const app::SessionUser>(app::SessionUser{owner.userId, "Asha", takeOverPhone});
    view->rights = data::session::Rights::all();
    view->visibleRights = view->rights;
    session.set(view);
    graph = std::make_unique<app::ProviderGraph>(app::ProviderGraph::Services{
        session, preferences, clock, [](const std::string&) { return std::make_shared<data::local::AppDatabase>(":memory:"); },
        app::apiSyncEngines(api)});
    // The repository is used only once the bootstrap has a value. The business settings are
    // written first and the demo bills after them.
    BusinessRig::runUntil([&] { return graph->bootstrap().hasValue(); });
    graph->repository()->settings().prepareNewBusiness(
        {{"name", "Asha Stores"}, {"gst_mode", "regular"}, {"state_code", "27"}});
    data::demo::DemoData::addTo(*graph->repository(), *graph->database(), clock);
  }
  // The graph was built on the session, the preferences and the client, so it has to go before
  // them. As the last member it would also be destroyed first without this line.
  ~OldComputer() { graph.reset(); }

  // Everything written here is on the server.
  void send() {
    BusinessRig::finish(graph->syncEngine()->syncNow());
  }

  const core::Clock clock = core::systemClock();
  // The declaration order matters here: members are initialised in it, and the grant is made with
  // the owner signed in just before.
  devserver::Caller owner;
  devserver::DeviceGrant grant;
  data::remote::ApiClient api;
  app::testing::FakeSession session;
  platform::InMemoryPreferences preferences;
  std::unique_ptr<app::ProviderGraph> graph;
};

// Holds the server and everything of this computer. The constructor only starts the server and
// makes the folder; a test creates the old computer first and then calls startThisComputer, which
// expects the old one's business to exist on the server.
class TakeOverRestore : public ::testing::Test {
protected:
  TakeOverRestore() {
    tamvio::testing::offscreenApplication();
    devserver::DevServer::Options options;
    options.sendDevCode = true;  // a server on this computer: the code comes in its answer
    server = std::make_unique<devserver::DevServer>(core::systemClock(), options);
    server->start();
    // The fresh id in the name gives each test run a folder of its own, so books left by another
    // run are never opened.
    folder = std::filesystem::temp_directory_path() / ("take-over-" + core::uuidV7());
    std::filesystem::create_directories(folder);
  }
  // Takes things down from the user to the used: dialogs that a failed check left open, the page
  // whose screen was built on the context, the context over the graph and notifier, the graph over
  // the session, and the session over the notifier. The server stops last, after both computers
  // are gone.
  ~TakeOverRestore() override {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<QDialog*>(top) != nullptr) top->close();
    settle();
    delete page;
    context.reset();
    work.reset();
    graph.reset();
    session.reset();
    notifier.reset();
    old.reset();
    server->stop();
    // With an error code given, a folder that cannot be removed is reported there and does not
    // throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // This computer as the program starts it; the owner signs in and opens the business (joining it).
  void startThisComputer() {
    // Builds the parts from the bottom up, client, notifier, session, graph, background work,
    // router and context, because each takes references to earlier ones. Then it walks through the
    // sign-in: code, PIN, list of businesses, opening, and a first sync.
    api = std::make_unique<data::remote::ApiClient>(server->baseUrl(), http);
    data::account::SessionNotifier::Options options;
    options.pinIterations = 1000;
    notifier = std::make_unique<data::account::SessionNotifier>(preferences, credentials, *api, folder / "books", clock,
                                                                options);
    session = std::make_unique<app::NotifierSession>(*notifier);
    graph = std::make_unique<app::ProviderGraph>(app::ProviderGraph::Services{
        *session, preferences, clock,
        [this](const std::string& id) {
          // The same books folder was given to the notifier above, so both work on the same files.
          // Unlike the old computer's books these are on disk.
          return std::shared_ptr<data::local::AppDatabase>(data::local::openBusinessDatabase(id, folder / "books"));
        },
        app::apiSyncEngines(*api)});
    work = std::make_unique<app::BackgroundWork>(app::BackgroundWork::Sources{
        *graph, preferences, credentials, clock, [this]() -> std::optional<std::string> {
          // Read at the time of the call and not when the work is built: the notifier has no value
          // yet at that point, and until it has one the answer is empty.
          return notifier->value() ? std::optional(notifier->value()->installId()) : std::nullopt;
        },
        timers, [](const std::string&) {}});
    // The router is told a fixed state, signed in with a business open, so it does not follow the
    // sign-in steps below. The route context, in contrast, is worked out anew on each call.
    router = std::make_unique<app::Router>(app::Router::Sources{
        [] {
          return app::SessionState{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true,
                                   .businessOpen = true};
        },
        [this] { return app::RouteContext{core::BusinessDate::today(clock), graph->rights()}; }});
    context = std::make_unique<app::PageContext>(app::PageContext{
        *graph, *notifier, services, preferences, clock, [this]() -> const l10n::AppLocalizations& { return *texts; },
        [this]() -> app::Router& { return *router; }});
    context->background = work.get();

    BusinessRig::finish(notifier->build());
    std::optional<std::string> code;
    // The coroutine gets the notifier and the result as parameters and captures nothing, because a
    // coroutine's frame keeps its parameters while captures live in the lambda object. The result
    // is written through the reference to a local that outlives the wait.
    BusinessRig::finish([](data::account::SessionNotifier& n, std::optional<std::string>& out) -> QCoro::Task<void> {
      out = co_await n.requestOtp(takeOverPhone);
    }(*notifier, code));
    // The code can be read here only because the server was started with sendDevCode.
    ASSERT_TRUE(code);
    BusinessRig::finish(notifier->verifyOtp(takeOverPhone, *code));
    BusinessRig::finish(notifier->setPin("2580"));
    std::vector<data::session::BusinessChoice> choices;
    BusinessRig::finish([](data::account::SessionNotifier& n,
                           std::vector<data::session::BusinessChoice>& out) -> QCoro::Task<void> {
      out = co_await n.businesses();
    }(*notifier, choices));
    // The owner has just the business that the old computer created, so choices[0] below is
    // certain to be that one.
    ASSERT_EQ(choices.size(), 1u);
    BusinessRig::finish(notifier->openBusiness(choices[0]));
    // Opening goes through the notifier and the session before it reaches the graph, so the test
    // waits for the business and its bootstrap, and then for the database and the engine that the
    // sync needs.
    BusinessRig::runUntil([&] { return graph->activeBusiness() && graph->bootstrap().hasValue(); });
    BusinessRig::runUntil([&] { return graph->database() != nullptr && graph->syncEngine() != nullptr; });
    // The business's books came down to this computer.
    BusinessRig::finish(graph->syncEngine()->syncNow());
  }

  // Gives the first column of the first row, or "(none)" when there is no row. The graph is asked
  // for its database on each call, so no pointer from before the restore is kept.
  std::string text(const std::string& sql, const std::vector<data::sql::SqlValue>& values = {}) {
    data::sql::Statement statement(graph->database()->connection(), sql);
    statement.bindAll(values);
    return statement.step() ? statement.text(0) : std::string("(none)");
  }
  // Handling one event can post others, hence several rounds. Deferred deletes are sent explicitly
  // because processEvents does not deliver them outside a running event loop.
  static void settle() {
    for (int i = 0; i < 12; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // Only a visible button counts, and the last visible one wins when several share the name. A
  // missing button fails the check with the name that was looked for.
  static void press(QWidget* in, const QString& name) {
    QAbstractButton* button = nullptr;
    for (auto* each : in->findChildren<QAbstractButton*>(name))
      if (each->isVisible()) button = each;
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  // Empty both without a message bar and without a current message, so the test can wait for the
  // text to become non-empty.
  static QString barText(QWidget* screen) {
    auto* host = ui::MessageBarHost::of(screen);
    return host != nullptr && host->current() != nullptr ? host->current()->text() : QString();
  }

  std::unique_ptr<devserver::DevServer> server;
  // One network manager serves the clients of both computers; what tells them apart on the server
  // is the token of each client.
  QNetworkAccessManager http;
  std::unique_ptr<OldComputer> old;
  const core::Clock clock = core::systemClock();
  std::filesystem::path folder;
  platform::InMemoryPreferences preferences;
  platform::InMemoryCredentialStore credentials;
  platform::FakePlatformServices services;
  std::shared_ptr<features::testing::StillTimers> timers = std::make_shared<features::testing::StillTimers>();
  std::unique_ptr<l10n::AppLocalizations> texts = l10n::localizationsFor("en");
  std::unique_ptr<data::remote::ApiClient> api;
  std::unique_ptr<data::account::SessionNotifier> notifier;
  std::unique_ptr<app::NotifierSession> session;
  std::unique_ptr<app::ProviderGraph> graph;
  std::unique_ptr<app::BackgroundWork> work;
  std::unique_ptr<app::Router> router;
  std::unique_ptr<app::PageContext> context;
  // Set by the test and deleted in the destructor, so it is also freed when a check ends the test
  // early. Deleting it while still null does nothing.
  QWidget* page = nullptr;
};

// The bill is final inside the backup and is deleted only afterwards. Restoring the file alone
// would therefore bring it back as final; finding it deleted at the end proves that the restore
// sync fetched the later change.
TEST_F(TakeOverRestore, ABackupOfTheOldComputerTakesItsPlaceAndItsLaterChangesComeBackBeforeBilling) {
  const std::string businessId = core::uuidV7();
  old = std::make_unique<OldComputer>(*server, businessId, http);
  old->send();
  // The pen-drive backup of the old computer, then one more change there that reached the server.
  const auto header = data::backup::BackupFile::headerOf(*old->graph->database(), old->grant.id, "install-old",
                                                         old->grant.seriesCode, old->clock());
  // Sealed with the password that is typed into the dialog further down; the two must stay equal.
  // The header names the old device and its series, which the take-over is about.
  const auto sealed = data::backup::BackupFile::seal(
      header, data::backup::BackupFile::snapshot(*old->graph->database()), "pen-drive-2026", 1000);
  const std::string path = (folder / "old-counter.billingbackup").string();
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before the screen reads it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(sealed.data()), static_cast<std::streamsize>(sealed.size()));
  data::sql::Statement pick(old->graph->database()->connection(),
                            "SELECT id FROM invoices WHERE type = 'sale' AND status = 'final' ORDER BY number LIMIT 1");
  ASSERT_TRUE(pick.step());
  const std::string deletedLater = pick.text(0);
  // Comes after the snapshot and before the second send, so the deletion is on the server but not
  // in the file.
  old->graph->repository()->documents().deleteBill(deletedLater);
  old->send();

  startThisComputer();
  const std::string mine = graph->activeBusiness()->deviceId;
  // This computer must start as a device of its own; otherwise the later check that it has the old
  // device's id would prove nothing.
  ASSERT_NE(mine, old->grant.id);

  page = new QWidget;
  ui::theme::AppTheme::light(ui::theme::AppLook::royal).applyTo(*page);
  auto* column = new QVBoxLayout(page);
  auto* screen = new BackupScreen(*context, page);
  column->addWidget(screen);
  page->resize(640, 800);
  page->show();
  // The introduction is not taken for granted right after show(), so the test waits for it before
  // pressing a button.
  BusinessRig::runUntil([&] { return shownNamed("backup-intro") != nullptr; });

  // The file, its password, the confirmation.
  services.openFileAnswer = QString::fromStdString(path);
  // The chosen path has to be set before this press, since the fake platform services answer the
  // file choice with it.
  press(screen, "backup-restore");
  BusinessRig::runUntil([] { return shownNamed<QDialog>("backup-password-ask") != nullptr; });
  auto* typed = shownNamed<QLineEdit>("backup-password-typed");
  ASSERT_NE(typed, nullptr);
  QTest::keyClicks(typed, "pen-drive-2026");
  // Return alone confirms the password; no button of the dialog is pressed.
  QTest::keyClick(typed, Qt::Key_Return);
  BusinessRig::runUntil([] { return shownNamed<QDialog>("restore-confirm") != nullptr; });
  press(shownNamed<QDialog>("restore-confirm"), "restore-confirm-yes");

  // The take-over: the old computer's series named, the code filled in by the server on this computer.
  BusinessRig::runUntil([] { return shownNamed<QDialog>("take-over-dialog") != nullptr; });
  QDialog* takeOver = shownNamed<QDialog>("take-over-dialog");
  // The warning must contain the series anywhere in its text; indexOf gives -1 when it does not.
  // With the series code A, for example, the text looked for is INV-A.
  EXPECT_NE(shownNamed<QLabel>("take-over-warning")->text().indexOf("INV-" + QString::fromStdString(old->grant.seriesCode)),
            -1);
  auto* code = shownNamed<QLineEdit>("take-over-code");
  ASSERT_NE(code, nullptr);
  // If the server had sent no code, "(none)" would be compared with the box, so an empty box
  // cannot pass as equal.
  EXPECT_EQ(code->text().toStdString(), server->lastCode(takeOverPhone).value_or("(none)"));
  press(takeOver, "take-over-confirm");

  // Waits for any message, not for the expected one. An error text thus ends the wait at once and
  // shows up in the comparison below, where a wait for the right words would only run out of time.
  BusinessRig::runUntil([&] { return !barText(screen).isEmpty(); }, std::chrono::seconds(20));
  EXPECT_EQ(barText(screen).toStdString(), "Restored. Syncing now: bills can be made again once it finishes.");
  // This computer is the old one now, in its series.
  EXPECT_EQ(graph->activeBusiness()->deviceId, old->grant.id);
  EXPECT_EQ(graph->activeBusiness()->seriesCode, old->grant.seriesCode);
  // The restore sync brings what the old computer sent after its backup; then bills may be made again.
  BusinessRig::runUntil([&] { return !data::repositories::waitingForRestoreSync(*graph->database()); },
                        std::chrono::seconds(20));
  EXPECT_EQ(text("SELECT status FROM invoices WHERE id = ?", {deletedLater}), "deleted");
  // The old computer's own place on the server is gone.
  EXPECT_THROW(BusinessRig::finish([](data::remote::ApiClient& a, std::string b, std::string d) -> QCoro::Task<void> {
                 // The old client still carries the token from its own sign-in, and the server now
                 // refuses it. The exception raised at co_await has to come out through finish for
                 // the check to see it. The ids are taken by value, so they live in the
                 // coroutine's frame.
                 co_await a.devices(std::move(b), std::move(d));
               }(old->api, businessId, old->grant.id)),
               core::ApiException);
}

}  // namespace
}  // namespace tamvio::features::settings::testing
