#pragma once
// The reads of sync status: records the server refused and what still waits
// in the outbox. Owned by Queries and reached through sync(); it holds
// nothing but the database, so a copy reads the same.
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/local/tables/sync_rejections_table.h"
#include "data/repositories/live_query.h"

namespace tamvio::data::local {
class AppDatabase;
}

namespace tamvio::data::repositories {

class SyncReads {
public:
  explicit SyncReads(local::AppDatabase& database) : database_(&database) {}

  LiveQuery<std::vector<local::SyncRejection>> rejections() const;
  // Operation records not yet accepted by the server.
  LiveQuery<std::int64_t> pendingChanges() const;
  // Whether the operation record is still in the outbox, not yet accepted.
  bool waitingToSend(std::string_view opId) const;

private:
  local::AppDatabase* database_;
};

}  // namespace tamvio::data::repositories
