/*
 * Sets up and takes down everything a documents screen needs in a test. The constructor signs the
 * session in before it bootstraps the graph, then fills the books through the graph's repository,
 * and builds the router and context last because both reach into the graph. One fixed clock serves
 * the graph, the sample data, the router and the context, so they agree on today. Tests derive
 * from the struct, add bills, open a screen on the context, then let queued work run with settle
 * and release delayed work by firing the held timers.
 */
#pragma once
// The sample shop in a business database file of its own, open in a provider
// graph for a signed-in owner, with a router, the documents list's context and
// timers that wait until the test fires them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/moment.h"
#include "core/uuid.h"
#include "data/demo/demo_data.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/settings_commands.h"
#include "data/session/session.h"
#include "features/documents/documents_screen.h"
#include "platform/preferences.h"
#include "../../app/support/fake_session.h"
#include "../../widget_test_application.h"
#include "../held_timers.h"
#include "l10n/app_localizations.h"

namespace tamvio::features::documents::testing {

using tamvio::features::testing::HeldTimers;

struct DocumentsRig {
  DocumentsRig() {
    tamvio::testing::offscreenApplication();
    std::filesystem::create_directories(folder);
    session.set(app::testing::ownerOfA());
    session.change([](app::SessionView& v) {
      v.rights = data::session::Rights::all();
      v.visibleRights = v.rights;
    });
    graph = std::make_unique<app::ProviderGraph>(app::ProviderGraph::Services{
        session, preferences, clock,
        [this](const std::string& id) {
          // The database file is named after the id the graph passes in. SQLite does not create
          // missing folders, so the folder is made at the start of the constructor.
          return std::make_shared<data::local::AppDatabase>((folder / (id + ".db")).string());
        },
        [](const app::SyncInputs&) { return std::shared_ptr<data::sync::SyncEngine>(); }});
    graph->bootstrap();
    const auto repository = graph->repository();
    repository->settings().prepareNewBusiness({{"name", "Asha Stores"}, {"gst_mode", "regular"}, {"state_code", "27"}});
    data::demo::DemoData::addTo(*repository, *graph->database(), clock);
    router = std::make_unique<app::Router>(app::Router::Sources{
        [] {
          return app::SessionState{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true,
                                   .businessOpen = true};
        },
        [this] { return app::RouteContext{core::BusinessDate::today(clock), graph->rights()}; }});
    router->go("/");
    context = std::make_unique<DocumentsContext>(DocumentsContext{
        .graph = *graph,
        .texts = [this]() -> const l10n::AppLocalizations& { return *texts; },
        .router = [this]() -> app::Router& { return *router; },
        .clock = clock,
        .timers = timers.factory()});
  }

  ~DocumentsRig() {
    // The context goes before the graph it was built on, and the graph before the folder that
    // holds its database file. The error code overload keeps a failed removal from throwing out of
    // the destructor.
    context.reset();
    graph.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::string firstCustomer() {
    const auto parties = graph->views().parties("");
    for (const auto& entry : *parties->value().value()) {
      if (entry.party.type != "supplier") return entry.party.id;
    }
    throw std::logic_error("no customer in the sample shop");
  }

  // A bill on credit of one typed line at the price.
  std::string bill(const std::string& type, std::int64_t pricePaise, const std::string& partyId) {
    data::repositories::BillLine line;
    line.name = "Rice 25 kg";
    line.unit = "bag";
    // Quantities are in thousandths, so 1000 is one bag and the line comes to exactly the price
    // passed in. No received part is set, which leaves the bill unpaid.
    line.qtyMilli = 1000;
    line.unitPricePaise = pricePaise;
    data::repositories::BillRequest request;
    request.type = type;
    request.partyId = partyId;
    return graph->repository()->documents().createBill({line}, request);
  }

  static void settle() {
    // Handling one event can queue another, hence several rounds. Held timers are not released
    // here.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  const core::Clock clock = core::fixedClock(core::fromMillis(1776234600000));  // 2026-04-15
  // The fresh UUID keeps tests that run side by side out of each other's files.
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("documents-" + core::uuidV7());
  std::unique_ptr<l10n::AppLocalizations> texts = l10n::localizationsFor("en");
  app::testing::FakeSession session;
  platform::InMemoryPreferences preferences;
  HeldTimers timers;
  // Declared after the session, preferences and clock it is built on, because members are
  // destroyed in reverse order.
  std::unique_ptr<app::ProviderGraph> graph;
  std::unique_ptr<app::Router> router;
  std::unique_ptr<DocumentsContext> context;
};

}  // namespace tamvio::features::documents::testing
