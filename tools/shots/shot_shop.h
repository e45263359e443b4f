#pragma once
// The sample shop the pictures of business pages show: its books in a
// database of their own on a fixed clock (business date 2026-04-15, two weeks
// of sample bills behind it), the graph over them for the shot session's
// owner and a router. A page that reads it must go before it.
#include <memory>
#include <string>

#include "app/providers/provider_graph.h"
#include "app/router/router.h"
#include "core/clock.h"
#include "core/moment.h"
#include "data/demo/demo_data.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "data/session/session.h"
#include "platform/preferences.h"
#include "shot_session.h"

namespace tamvio::shots {

struct ShotShop {
  ShotShop() {
    graph.bootstrap();
    const auto repository = graph.repository();
    repository->settings().prepareNewBusiness({{"name", "Sample Shop"}, {"gst_mode", "regular"}, {"state_code", "27"}});
    data::demo::DemoData::addTo(*repository, *graph.database(), clock);
  }
  ShotShop(const ShotShop&) = delete;
  ShotShop& operator=(const ShotShop&) = delete;

  // 2026-04-15T06:30:00Z.
  core::Clock clock = core::fixedClock(core::fromMillis(1776234600000));
  ShotSession session{"Sample Shop", "0190a1b2-0000-7000-8000-0000000005b1"};
  platform::InMemoryPreferences preferences;
  app::ProviderGraph graph{app::ProviderGraph::Services{
      session, preferences, clock,
      [](const std::string&) { return std::make_shared<data::local::AppDatabase>(":memory:"); }}};
  app::Router router{app::Router::Sources{
      [] {
        return app::SessionState{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true,
                                 .businessOpen = true};
      },
      [] { return app::RouteContext{"2026-04-15", data::session::Rights::all()}; }}};
};

}  // namespace tamvio::shots
