#pragma once
// A business file opened through the provider graph as the program opens it,
// with what a screen needs around it (router, account, page context), for the
// benches that draw a real screen offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QNetworkAccessManager>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/server_parts.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/clock.h"
#include "data/account/session_notifier.h"
#include "data/local/app_database.h"
#include "data/remote/api_client.h"
#include "l10n/app_localizations.h"
#include "platform/credential_store.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "private_folder.h"
#include "report_shop.h"

namespace tamvio::bench {

// The one application of a screen bench, offscreen unless told otherwise.
inline QApplication& screenApplication() {
  static int argc = 1;
  static char name[] = "screen_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* made = new QApplication(argc, argv);
  return *made;
}

// A made-up id of the n-th row of a kind, as the shops' files are written with.
inline std::string idOf(const char* kind, int n) {
  char text[48];
  std::snprintf(text, sizeof text, "%s-7b3c-7d4e-8f5a-%012d", kind, n);
  return text;
}

// Recomputes after a change handed to the event loop, as the program does, and
// a wait until they have all run and the screen has drawn.
struct DeferredRecomputes {
  int waiting = 0;  // handed to the event loop and not yet run

  data::repositories::Later later() {
    return [this](std::function<void()> task) {
      ++waiting;
      QTimer::singleShot(0, qApp, [this, task = std::move(task)] {
        --waiting;
        task();
      });
    };
  }
  void settle() const {
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    } while (waiting > 0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
};

struct OpenScreens {
  // `rights`: the owner's; `file`: the business's database; `nowMillis` and
  // `today` the same moment, as the clock and the routes read it.
  // `later`: where the views' recomputes after a change run (empty: inside the commit).
  // `syncs`: the business gets a sync engine over the client below (whose
  // server never answers), for screens that hold or start a sync.
  OpenScreens(std::vector<std::string> rights, std::filesystem::path file, std::int64_t nowMillis, std::string today,
              data::repositories::Later later = {}, bool syncs = false)
      : session(OpenSession::owner(std::move(rights))),
        clock(core::fixedClock(core::fromMillis(nowMillis))),
        graph([&] {
          app::ProviderGraph::Services services{
              session, preferences, clock,
              [file = std::move(file)](const std::string&) { return std::make_shared<data::local::AppDatabase>(file); }};
          services.later = std::move(later);
          if (syncs) services.makeSyncEngine = app::apiSyncEngines(api);  // the client is made before it is used
          return services;
        }()),
        router(app::Router::Sources{
            [] {
              return app::SessionState{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true,
                                       .businessOpen = true};
            },
            [this, today = std::move(today)] { return app::RouteContext{today, graph.rights()}; }}) {
    graph.bootstrap();
    graph.views().business();
  }
  OpenScreens(const OpenScreens&) = delete;
  OpenScreens& operator=(const OpenScreens&) = delete;

  OpenSession session;
  platform::InMemoryPreferences preferences;
  core::Clock clock;
  std::unique_ptr<l10n::AppLocalizations> texts = l10n::localizationsFor("en");
  app::ProviderGraph graph;
  app::Router router;
  platform::FakePlatformServices services;
  platform::InMemoryCredentialStore credentials;
  QNetworkAccessManager http;
  data::remote::ApiClient api{"http://127.0.0.1:9", http};
  PrivateFolder accountFolder{"tamvio-bench-account"};
  data::account::SessionNotifier account{preferences, credentials, api, accountFolder.path(), clock};
  app::PageContext context{graph, account, services, preferences, clock,
                           [this]() -> const l10n::AppLocalizations& { return *texts; },
                           [this]() -> app::Router& { return router; }};
};

// Runs the work on a business opened afresh before each run's clock starts
// (`Open` a new provider graph over the file, as the first page after
// opening the business) and closed after it stops.
template <typename Open, typename Work>
void coldRuns(benchmark::State& state, Work work) {
  screenApplication();
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<Open>();
    state.ResumeTiming();
    work(*open);
    state.PauseTiming();
    open.reset();
    state.ResumeTiming();
  }
}

}  // namespace tamvio::bench
