#pragma once
// What the sync badge and the refresh button see of syncing: the open
// business's sync engine and its latest status. The first read makes the
// engine (and so starts syncing) once the business's set-up has completed;
// the graph tells when that happens, and the next read makes it. Another
// engine (a take-over, another business) drops the one watched; the next
// read watches the new one, which starts idle. None while there is no engine:
// no business is open, its set-up has not completed, or the application has
// no sync. An engine that could not be made shows as the error phase, never
// as everything saved, and engine() tries to make it again.
#include <memory>
#include <optional>
#include <vector>

#include "app/providers/cells.h"
#include "data/sync/sync_status.h"

namespace tamvio::data::sync {
class SyncEngine;
}

namespace tamvio::app {

class ProviderGraph;

class SyncStatusFeed {
public:
  explicit SyncStatusFeed(ProviderGraph& graph);
  ~SyncStatusFeed();
  SyncStatusFeed(const SyncStatusFeed&) = delete;
  SyncStatusFeed& operator=(const SyncStatusFeed&) = delete;

  // The engine's current status, then every status it sends.
  std::optional<data::sync::SyncStatus> status();
  // For an action that syncs: tries again to make an engine that could not be made.
  std::shared_ptr<data::sync::SyncEngine> engine();

  // A new status, or the engine dropped.
  Notice changed;

private:
  void watch();
  void drop();

  ProviderGraph& graph_;
  std::vector<Listening> listenings_;
  std::shared_ptr<data::sync::SyncEngine> engine_;
  std::optional<data::sync::SyncStatus> status_;
  int statusListener_ = 0;
  bool watching_ = false;
  bool failed_ = false;  // the engine could not be made
};

}  // namespace tamvio::app
