#pragma once
// The only writer of a business's synced rows. `apply` writes what one
// operation record means, for own and pulled records alike, inside the
// caller's transaction; `record` and `recordAll` also append own records to
// the outbox in the same transaction, so a change is never applied without
// being queued nor queued without being applied. The store keeps no state of
// its own: every branch is safe to run twice.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <stdexcept>
#include <vector>

#include "core/clock.h"
#include "core/moment.h"
#include "data/local/app_database.h"
#include "data/local/store/sync_op.h"

namespace tamvio::data::local {

class HistoryMemo;

// A record whose rows the database's constraints refuse (a key that another
// row holds, a value a column cannot take): the record cannot be applied.
class ConstraintViolation : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A record that can never be applied on any device (a line id that another
// document owns): refused alike everywhere, never retried.
class RefusedRecord : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class LocalStore {
public:
  using Clock = core::Clock;

  // `now` is the applying device's clock (deletion moments).
  LocalStore(AppDatabase& database, Clock now);
  ~LocalStore();
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;

  // One record, inside the caller's transaction. A pair that no branch knows
  // writes nothing. A record the store refuses throws one of the store's own
  // errors: core::FormatError for a malformed value (whatever reader found
  // it; a stamp that is not canonical among them), sql::MissingRow for a row it needs and lacks, ConstraintViolation for
  // rows the database refuses. Any other database failure is rethrown as it is.
  // Returns false, having written nothing, for a record that cannot be
  // applied yet (its document missing, or made against a version not held).
  // It leaves the kept highest stamp to its caller (raiseHighestStamp, once
  // per batch: one write per record would cost as much as the record).
  // A pulled record's stamp must leave a clock room after it (Hlc::canFollow).
  bool apply(const SyncOp& op);
  // An own record: apply, then its outbox row, then the highest stamp;
  // inside the caller's transaction. Its stamp need only be canonical: the
  // clock keeps the range's last day for exactly these.
  void applyAndQueue(const SyncOp& op);
  // One transaction around applyAndQueue.
  void record(const SyncOp& op);
  // One transaction around every record, in list order: all are kept or none.
  void recordAll(const std::vector<SyncOp>& ops);

  // The highest stamp of every record this file ever applied (kept in
  // `local_state` in the same transaction as the records), or none. A clock
  // that observes it at open never goes back across a restart.
  std::optional<std::string> highestStamp();
  // Raises the kept highest stamp to the stamp; inside the caller's transaction.
  // `ownNode` is this computer's clock node: a kept stamp of its own in the
  // range's last day stays, any other one there gives way (see the .cpp).
  void raiseHighestStamp(const std::string& stamp, std::string_view ownNode);

  // Takes out the rows and kept records of every goods document: they keep
  // no rows of their own, so once some of their postings went with a firm
  // left out of this computer's scope, a re-read from the start writes them
  // again whole (a record already kept would be taken as applied).
  void forgetGoodsDocuments();

private:
  bool applyRecord(const SyncOp& op, bool own);

  AppDatabase& database_;
  Clock now_;
  // Parsed change records: spares parsing, never decides what is written.
  std::unique_ptr<HistoryMemo> histories_;
};

}  // namespace tamvio::data::local
