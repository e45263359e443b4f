#pragma once
// A provider graph over in-memory databases, fed by a FakeSession holding a
// signed-in owner of business A, with a sync factory that only records what
// it was asked for; printed times are India's.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/providers/provider_graph.h"
#include "core/error_log.h"
#include "core/moment.h"
#include "data/local/sql/connection.h"
#include "platform/preferences.h"
#include "fake_session.h"
#include "../../widget_test_application.h"

namespace tamvio::app::testing {

struct GraphRig {
  GraphRig() {
    tamvio::testing::offscreenApplication();
    session.set(ownerOfA());
    graph = std::make_unique<ProviderGraph>(ProviderGraph::Services{
        session, preferences, core::fixedClock(core::fromMillis(1775025000000)),
        [this](const std::string& id) {
          auto database = std::make_shared<data::local::AppDatabase>(":memory:");
          opened[id] = database;
          return database;
        },
        [this](const SyncInputs& inputs) {
          syncs.push_back(inputs);
          return std::shared_ptr<data::sync::SyncEngine>();
        },
        {},
        {},
        core::fixedOffsetZone(std::chrono::minutes(330)),
        {},
        [this](std::function<void()> task) {
          if (!eventLoop) return task();
          eventLoop->push_back(std::move(task));
        }});
  }

  // The tasks the views left for the event loop, run in order (with those they leave).
  void runEventLoop() {
    while (eventLoop && !eventLoop->empty()) {
      auto task = std::move(eventLoop->front());
      eventLoop->erase(eventLoop->begin());
      task();
    }
  }

  std::int64_t count(const char* sql) {
    data::sql::Statement statement(graph->database()->connection(), sql);
    statement.step();
    return statement.integer(0);
  }

  // Given, the views' recomputes after a change wait here until runEventLoop; none: they run at once.
  std::optional<std::vector<std::function<void()>>> eventLoop;
  FakeSession session;
  platform::InMemoryPreferences preferences;
  std::map<std::string, std::weak_ptr<data::local::AppDatabase>> opened;
  std::vector<SyncInputs> syncs;
  std::unique_ptr<ProviderGraph> graph;
};

}  // namespace tamvio::app::testing
