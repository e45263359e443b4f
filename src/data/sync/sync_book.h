#pragma once
// The sync engine's reads and writes of the business database: the outbox
// batches and what the server answered for them, the refusals, the pull
// cursor with the pages it stands for, and the firm scope. Each write is one
// transaction, so that a failure leaves the books as they were before it.
// Synchronous, on the UI thread, between the engine's network calls.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/domain_error.h"
#include "core/hlc.h"
#include "core/moment.h"
#include "data/local/app_database.h"
#include "data/local/store/local_store.h"
#include "data/local/store/sync_op.h"

namespace tamvio::data::sync {

using Json = nlohmann::ordered_json;

class SyncBook {
public:
  using Clock = std::function<core::Moment()>;

  SyncBook(local::AppDatabase& database, std::string businessId, Clock now);

  // The oldest `limit` outbox rows as operation records, in recording order.
  std::vector<local::SyncOp> outboxBatch(int limit);

  // Handles the results of one push of `batch` in one transaction: a refused
  // operation is kept (or its earlier refusal replaced) in sync_rejections,
  // and every operation of the batch that has a result leaves the outbox.
  // Results for other op ids are ignored. Returns the outbox rows settled.
  // Throws core::FormatError when `results` is not a list.
  int settle(const std::vector<local::SyncOp>& batch, const Json& results);

  std::int64_t pullCursor();
  bool waitingForRestoreSync();
  bool rereadDue();

  // Compares the scope a pull reply states (null: all firms; else a list of
  // firm ids) with the stored one. On a change, in one transaction: drops the
  // documents outside a listed scope, stores the new scope and asks for a
  // re-read of the whole history from cursor 0. Returns whether it changed.
  bool changeFirmScope(const Json& scope);

  // One pulled page in one transaction: each operation record in order
  // (raising `clock` past its canonical stamp when there is a clock), then
  // the parked records again, then the cursor. A record that cannot be
  // applied yet (a row it needs is missing) is parked in `local_state` and
  // tried again after every page; one that can never be applied (a stamp
  // that is not canonical, a malformed value, a line of another document) is
  // kept in sync_rejections with reason "not_applicable". Either way the rest
  // of the page commits. An object that is no record, rows the database
  // refuses, or any other failure roll back the whole page with its cursor.
  void applyPage(Json ops, std::int64_t nextCursor, core::Hlc* clock);

  // The records parked by earlier pages, by stamp.
  std::vector<local::SyncOp> parked();

  std::optional<std::string> highestStamp() { return store_.highestStamp(); }

  // After a complete pull: the restore wait is over, and so is the re-read
  // unless own records still wait to be pushed (see the definition).
  void finishPull(bool wasWaitingForRestore, bool rereadWasDue, bool outboxPushable);

  // Moves refused operations back into the outbox, in one transaction; skips
  // ids without a refusal, refusals without payload or clock stamp, and
  // changes that lost to another (reason "superseded"), which stay refused.
  // Returns the ids moved, in the order given.
  std::vector<std::string> moveBack(const std::vector<std::string>& opIds);

private:
  void dropOtherFirms(const Json& keptFirmIds);
  // The parked records tried again, then the highest stamp and the page's
  // cursor, inside its transaction.
  void finishPage(std::int64_t nextCursor, const std::optional<std::string>& highestStamp, std::string_view ownNode);
  // Applies one pulled record under a savepoint; false when it was parked.
  bool applyOrSetAside(const local::SyncOp& op);
  void refuse(const local::SyncOp& op, const std::string& problem);

  local::AppDatabase& database_;
  std::string businessId_;
  Clock now_;
  local::LocalStore store_;
};

}  // namespace tamvio::data::sync
