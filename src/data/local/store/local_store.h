#pragma once
// The only writer of a business's synced rows. `apply` writes what one
// operation record means, for own and pulled records alike, inside the
// caller's transaction; `record` and `recordAll` also append own records to
// the outbox in the same transaction, so a change is never applied without
// being queued nor queued without being applied. The store keeps no state of
// its own: every branch is safe to run twice.
#include <functional>
#include <stdexcept>
#include <vector>

#include "core/clock.h"
#include "core/moment.h"
#include "data/local/app_database.h"
#include "data/local/store/sync_op.h"

namespace tamvio::data::local {

// A record whose rows the database's constraints refuse (a key that another
// row holds, a value a column cannot take): the record cannot be applied.
class ConstraintViolation : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class LocalStore {
public:
  using Clock = core::Clock;

  // `now` is the applying device's clock (deletion moments).
  LocalStore(AppDatabase& database, Clock now);

  // One record, inside the caller's transaction. A pair that no branch knows
  // writes nothing. A record the store refuses throws one of the store's own
  // errors: core::FormatError for a malformed value (whatever reader found
  // it), sql::MissingRow for a row it needs and lacks, ConstraintViolation for
  // rows the database refuses. Any other database failure is rethrown as it is.
  void apply(const SyncOp& op);
  // apply, then the record's outbox row; inside the caller's transaction.
  void applyAndQueue(const SyncOp& op);
  // One transaction around applyAndQueue.
  void record(const SyncOp& op);
  // One transaction around every record, in list order: all are kept or none.
  void recordAll(const std::vector<SyncOp>& ops);

private:
  AppDatabase& database_;
  Clock now_;
};

}  // namespace tamvio::data::local
