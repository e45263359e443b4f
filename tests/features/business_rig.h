#pragma once
// The sample shop open in a provider graph, as the screens see it: a
// signed-in owner (FakeSession), the sample books, a sync engine over a
// server the test scripts (accepting, refusing some records, offline or
// failing) whose timers never fire by themselves, shared numbering from a
// counter, a router, fake desktop services and a page context over them all.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QNetworkAccessManager>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/providers/provider_graph.h"
#include "app/providers/sync_status.h"
#include "app/providers/version_notice.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/api_exception.h"
#include "core/business_date.h"
#include "core/moment.h"
#include "data/account/session_notifier.h"
#include "data/demo/demo_data.h"
#include "data/remote/api_client.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "data/sync/sync_engine.h"
#include "platform/credential_store.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "../app/support/fake_session.h"
#include "../widget_test_application.h"
#include "l10n/app_localizations.h"

namespace tamvio::features::testing {

using Json = nlohmann::ordered_json;

// Timers that fire only when the test says so (never, here), on a fixed clock.
class StillTimers : public data::sync::SyncTimers {
public:
  class Timer : public data::sync::SyncTimer {
  public:
    void start(std::chrono::milliseconds, bool) override {}
    void stop() override {}
  };
  std::unique_ptr<data::sync::SyncTimer> timer(std::function<void()>) override { return std::make_unique<Timer>(); }
  core::Moment now() override { return core::fromMillis(1776234600000); }
  int jitterSeconds() override { return 0; }
};

// The server as the test wants it now.
class ScriptedServer : public data::sync::SyncTransport {
public:
  enum class Mode { accepting, offline, failing };
  Mode mode = Mode::accepting;
  std::string failure = "The server is down for maintenance";
  // Reason code for a record the server refuses; empty: accepted.
  std::function<std::string(const Json& op)> refuse = [](const Json&) { return std::string(); };
  int pushes = 0;
  // While set and not finished, pushes wait for it.
  std::shared_ptr<QPromise<void>> gate;

  QCoro::Task<Json> push(std::string, std::string, Json ops) override {
    ++pushes;
    if (const auto held = gate) {
      auto opened = held->future();
      co_await opened;
    }
    answerOrThrow();
    Json results = Json::array();
    for (const Json& op : ops) {
      const std::string reason = refuse(op);
      if (reason.empty()) {
        results.push_back({{"op_id", op["op_id"]}, {"status", "ok"}});
      } else {
        results.push_back({{"op_id", op["op_id"]}, {"status", "rejected"}, {"reason", reason}});
      }
    }
    co_return results;
  }
  QCoro::Task<Json> pull(std::string, std::string, std::int64_t cursor, int, bool) override {
    answerOrThrow();
    co_return Json{{"ops", Json::array()}, {"next_cursor", cursor}, {"has_more", false}};
  }

private:
  void answerOrThrow() const {
    if (mode == Mode::offline) throw core::ApiException(0, "no connection");
    if (mode == Mode::failing) throw core::ApiException(503, failure);
  }
};

inline constexpr const char* shopId = app::testing::idA;

struct BusinessRig {
  // The books in memory, or in a database file of their own (removed again with the rig).
  enum class Books { inMemory, onFile };

  explicit BusinessRig(Books where = Books::inMemory) {
    tamvio::testing::offscreenApplication();
    if (where == Books::onFile) {
      // Test programs run side by side: the process id keeps their files apart.
      static int next = 0;
      databaseFile = std::filesystem::temp_directory_path() /
                     ("business-rig-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
                      std::to_string(++next) + ".db");
      removeDatabaseFile();
    }
    session.set(app::testing::ownerOfA());
    graph = std::make_unique<app::ProviderGraph>(app::ProviderGraph::Services{
        session, preferences, clock,
        [this](const std::string&) {
          return std::make_shared<data::local::AppDatabase>(databaseFile.empty() ? std::string(":memory:")
                                                                                 : databaseFile.string());
        },
        [this](const app::SyncInputs& inputs) {
          if (engineFails) throw std::runtime_error("unable to open database file");
          struct Held {
            std::shared_ptr<data::local::AppDatabase> database;
            data::sync::SyncEngine engine;
          };
          auto held = std::shared_ptr<Held>(new Held{
              inputs.database, data::sync::SyncEngine(*inputs.database, server, inputs.businessId, inputs.deviceId,
                                                      inputs.canWrite, inputs.hlc, data::sync::SyncHooks{timers, {}})});
          return std::shared_ptr<data::sync::SyncEngine>(held, &held->engine);
        },
        [this](const std::string& businessId, const std::string& deviceId, const std::string& kind,
               const std::string& prefix, std::int64_t start) {
          if (numbersFromServer) return numbersFromServer(businessId, deviceId, kind, prefix, start);
          if (numbersOffline) throw core::ApiException(0, "no connection");
          return data::repositories::SharedNumber{++sharedNext, prefix + "-S", "0190a1b2-0000-7000-8000-0000000005e" +
                                                                                   std::to_string(kind.size() % 10)};
        }});
    runUntil([&] { return graph->bootstrap().hasValue(); });
    // The sample books, written as typed on this device before sync starts.
    const auto books = allRightsBooks();
    books->settings().prepareNewBusiness({{"name", "Asha Stores"}, {"gst_mode", "regular"}, {"state_code", "27"}});
    data::demo::DemoData::addTo(*books, *graph->database(), clock);

    router = std::make_unique<app::Router>(app::Router::Sources{
        [] {
          return app::SessionState{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true,
                                   .businessOpen = true};
        },
        [this] { return app::RouteContext{core::BusinessDate::today(clock), graph->rights()}; }});
    router->go("/");
    http = std::make_unique<QNetworkAccessManager>();
    api = std::make_unique<data::remote::ApiClient>("http://127.0.0.1:9", *http);
    folder = std::filesystem::temp_directory_path() / ("topbar-rig-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    notifier = std::make_unique<data::account::SessionNotifier>(preferences, credentials, *api, folder, clock);
    finish(notifier->build());
    syncStatus = std::make_unique<app::SyncStatusFeed>(*graph);
    versionNotice = std::make_unique<app::VersionNoticeFeed>([this]() -> QCoro::Task<Json> {
      if (!versionReply) throw core::ApiException(0, "no connection");
      co_return *versionReply;
    });
    context = std::make_unique<app::PageContext>(app::PageContext{
        *graph, *notifier, services, preferences, clock, [this]() -> const l10n::AppLocalizations& { return *texts; },
        [this]() -> app::Router& { return *router; }});
    context->syncStatus = syncStatus.get();
    context->versionNotice = versionNotice.get();
  }

  ~BusinessRig() {
    context.reset();
    versionNotice.reset();
    syncStatus.reset();
    graph.reset();
    if (!databaseFile.empty()) removeDatabaseFile();
  }

  // The shop's books written with every right, as the owner's set-up screens would.
  std::unique_ptr<data::repositories::BillingRepository> allRightsBooks() {
    data::repositories::BillingRepository::Options options;
    options.hlc = graph->hlc();
    options.userId = "user-1";
    return std::make_unique<data::repositories::BillingRepository>(shopId, true, *graph->database(), "device-1", "A",
                                                                   "Asha", data::session::Rights::all(),
                                                                   domain::rights::UserGrid{}, clock, options);
  }

  void removeDatabaseFile() const {
    std::error_code ignored;
    for (const char* end : {"", "-wal", "-shm", "-journal"}) {
      std::filesystem::remove(databaseFile.string() + end, ignored);
    }
  }

  // Runs the event loop until `done` (a fault shows as a failure, not a hang).
  static void runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(done()) << "timed out";
  }

  // Runs the task to its end on the event loop; its failure rethrown.
  static void finish(QCoro::Task<void> task) {
    bool done = false;
    std::exception_ptr failure;
    keep(std::move(task), done, failure);
    runUntil([&] { return done; });
    if (failure) std::rethrow_exception(failure);
  }
  static QCoro::Task<void> keep(QCoro::Task<void> task, bool& done, std::exception_ptr& failure) {
    try {
      co_await std::move(task);
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
  }

  // Another user of the shop: their rights, their grid.
  void signInAs(std::vector<std::string> rights, std::shared_ptr<const domain::rights::UserGrid> grid,
                std::string userId = "user-2") {
    session.change([&](app::SessionView& view) {
      view.activeUser = std::make_shared<const app::SessionUser>(app::SessionUser{userId, "Ravi", "+919800000002"});
      view.rights = rights;
      view.visibleRights = rights;
      view.grid = std::move(grid);
    });
  }

  std::string path() const { return router->location().path; }

  const core::Clock clock = core::fixedClock(core::fromMillis(1776234600000));  // 2026-04-15
  std::unique_ptr<l10n::AppLocalizations> texts = l10n::localizationsFor("en");
  app::testing::FakeSession session;
  platform::InMemoryPreferences preferences;
  platform::InMemoryCredentialStore credentials;
  platform::FakePlatformServices services;
  std::shared_ptr<ScriptedServer> server = std::make_shared<ScriptedServer>();
  std::shared_ptr<StillTimers> timers = std::make_shared<StillTimers>();
  std::int64_t sharedNext = 100;
  bool numbersOffline = false;
  // When set, shared numbers come from it (a real server) instead.
  decltype(app::ProviderGraph::Services::sharedNumbers) numbersFromServer;
  bool engineFails = false;  // making a sync engine fails, as over a database that cannot be opened
  std::filesystem::path databaseFile;  // empty: the books are in memory
  std::optional<Json> versionReply;
  std::unique_ptr<app::ProviderGraph> graph;
  std::unique_ptr<app::Router> router;
  std::unique_ptr<QNetworkAccessManager> http;
  std::unique_ptr<data::remote::ApiClient> api;
  std::filesystem::path folder;
  std::unique_ptr<data::account::SessionNotifier> notifier;
  std::unique_ptr<app::SyncStatusFeed> syncStatus;
  std::unique_ptr<app::VersionNoticeFeed> versionNotice;
  std::unique_ptr<app::PageContext> context;
};

}  // namespace tamvio::features::testing
