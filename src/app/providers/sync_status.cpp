/*
 * Keeps one engine and a copy of its latest status for readers. A read starts the watching, the
 * engine's listener then updates the copy, and a notice from the graph drops everything so that
 * the next read starts afresh.
 */
#include "app/providers/sync_status.h"

#include "app/providers/provider_graph.h"
#include "data/sync/sync_engine.h"

namespace tamvio::app {

SyncStatusFeed::SyncStatusFeed(ProviderGraph& graph) : graph_(graph) {
  // Closing the business ends its engine without a notice of its own.
  for (Notice* notice : {&graph_.syncChanged, &graph_.businessChanged}) {
    listenings_.push_back(notice->listen([this] {
      // Before a first read, or after a drop nobody has read since, there is nothing to withdraw
      // and no notice is sent.
      if (!watching_) return;
      drop();
      changed.tell();
    }));
  }
}

SyncStatusFeed::~SyncStatusFeed() { drop(); }

std::optional<data::sync::SyncStatus> SyncStatusFeed::status() {
  watch();
  return status_;
}

std::shared_ptr<data::sync::SyncEngine> SyncStatusFeed::engine() {
  if (failed_) {
    drop();
    watch();
    changed.tell();
  }
  watch();
  return engine_;
}

void SyncStatusFeed::watch() {
  if (watching_) return;
  // Set before the attempt, so a missing or failed engine is not asked for again on every status
  // read.
  watching_ = true;
  std::shared_ptr<data::sync::SyncEngine> engine;
  try {
    engine = graph_.syncEngine();
  } catch (const NoBusinessOpen&) {
    return;
  } catch (...) {
    // The engine's database could not be opened, for one: no pass runs.
    failed_ = true;
    status_ = data::sync::SyncStatus{data::sync::SyncPhase::error, std::nullopt, std::nullopt};
    return;
  }
  if (!engine) return;
  engine_ = std::move(engine);
  status_ = engine_->status();
  statusListener_ = engine_->listen([this](const data::sync::SyncStatus& status) {
    status_ = status;
    changed.tell();
  });
}

void SyncStatusFeed::drop() {
  // The listener captures this object, so it is removed before the engine is released; other
  // holders may keep the engine alive.
  if (engine_ && statusListener_ != 0) engine_->stopListening(statusListener_);
  statusListener_ = 0;
  engine_.reset();
  status_.reset();
  watching_ = false;
  failed_ = false;
}

}  // namespace tamvio::app
