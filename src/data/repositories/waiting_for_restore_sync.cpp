/*
 * Only the exact text "1" means waiting; other texts count as no.
 */
#include "data/repositories/waiting_for_restore_sync.h"

namespace tamvio::data::repositories {

bool waitingForRestoreSync(local::AppDatabase& database) {
  return database.stateValue("restored_from_backup") == "1";
}

}  // namespace tamvio::data::repositories
