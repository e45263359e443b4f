#pragma once
// Whether a business database restored from a backup file still waits for its
// first pull from the server. Until that pull, documents made here could take
// numbers the server already gave away, so making bills and returns is
// refused (WaitingForRestoreSync, repository_errors.h).
#include "data/local/app_database.h"

namespace tamvio::data::repositories {

// True while the local state key "restored_from_backup" holds "1".
bool waitingForRestoreSync(local::AppDatabase& database);

}  // namespace tamvio::data::repositories
