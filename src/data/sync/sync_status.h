#pragma once
// What the sync engine tells the interface: the phase of the last or running
// pass, when a pass last ended without a server failure, and the message of
// the failure that ended the last pass. An immutable value; the engine starts
// idle with neither time nor message.
#include <optional>
#include <string>

#include "core/moment.h"

namespace tamvio::data::sync {

enum class SyncPhase { idle, syncing, error, offline };

struct SyncStatus {
  SyncPhase phase = SyncPhase::idle;
  std::optional<core::Moment> lastSync;  // the device's wall clock
  std::optional<std::string> message;

  friend bool operator==(const SyncStatus&, const SyncStatus&) = default;
};

}  // namespace tamvio::data::sync
