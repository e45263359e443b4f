#include "data/local/store/local_store.h"

#include <sqlite3.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/hlc.h"
#include "data/local/store/branches.h"
#include "data/local/store/document_history.h"
#include "data/local/store/goods_posting.h"
#include "data/local/tables/outbox_table.h"

namespace tamvio::data::local {

namespace {

using BranchKey = std::pair<std::string_view, std::string_view>;

std::map<BranchKey, Branch> buildDispatch() {
  std::map<BranchKey, Branch> dispatch;
  for (auto group : {masterRecordBranches, partyAndItemBranches, moneyBranches, invoiceBranches, goodsBranches,
                     paymentBranches, staffBranches, transferBranches}) {
    for (const BranchEntry& entry : group()) {
      if (!dispatch.emplace(BranchKey{entry.entity, entry.opType}, entry.run).second) {
        throw std::logic_error("two apply branches for " + std::string(entry.entity) + " " +
                               std::string(entry.opType));
      }
    }
  }
  return dispatch;
}

// Built once from the groups' constant tables; never changes afterwards.
const std::map<BranchKey, Branch>& dispatchTable() {
  static const std::map<BranchKey, Branch> table = buildDispatch();
  return table;
}

// Names the record in a refusal, so that a rejected pulled record can be found.
std::string refusalText(const SyncOp& op, const char* what) {
  return "operation record " + op.opId + " (" + op.entity + " " + op.opType + " " + op.entityId + "): " + what;
}

constexpr std::string_view highestStampKey = "highest_stamp";

}  // namespace

// Stamps compare as text. A kept stamp in the range's last day is either
// this computer's own (its clock hands such stamps out after taking in a
// pulled stamp near the day's start; the clock resumes from it at open, so it
// stays) or another's taken in before such stamps were refused: that one
// gives way to the next stamp, since at open the clock ignores it and kept it
// would hide every later stamp.
void LocalStore::raiseHighestStamp(const std::string& stamp, std::string_view ownNode) {
  auto statement = database_.connection().cached("store.raiseHighestStamp", [] {
    return "INSERT INTO local_state (key, value) VALUES (?1, ?2) "
           "ON CONFLICT (key) DO UPDATE SET value = "
           "CASE WHEN value >= ?3 AND substr(value, ?4) <> ?5 THEN excluded.value "
           "ELSE max(value, excluded.value) END";
  });
  statement->bind(1, std::string(highestStampKey));
  statement->bind(2, stamp);
  // every stamp a clock can follow sorts before this text, every other one after it
  const std::string lastDay = core::Hlc::stampText(core::Hlc::lastFollowableMillis + 1, 0, "");
  statement->bind(3, lastDay);
  statement->bind(4, static_cast<std::int64_t>(lastDay.size() + 1));  // where the node id starts
  statement->bind(5, std::string(ownNode));
  statement->run();
}

LocalStore::LocalStore(AppDatabase& database, Clock now)
    : database_(database), now_(std::move(now)), histories_(std::make_unique<HistoryMemo>()) {}

LocalStore::~LocalStore() = default;

bool LocalStore::apply(const SyncOp& op) { return applyRecord(op, false); }

bool LocalStore::applyRecord(const SyncOp& op, bool own) {
  // Refused before any branch, so that every device refuses it alike.
  const std::optional<core::StampParts> stamp = core::Hlc::parse(op.hlc);
  if (!stamp) throw core::FormatError(refusalText(op, "the clock stamp is not canonical"));
  // Taken in, a pulled stamp past this would leave no room for the own changes after it.
  if (!own && !core::Hlc::canFollow(*stamp)) {
    throw core::FormatError(refusalText(op, "the clock stamp is too near the end of the clock's range"));
  }
  const auto& table = dispatchTable();
  const auto found = table.find(BranchKey{op.entity, op.opType});
  if (found == table.end()) return true;
  StoreContext context{database_, database_.connection(), now_, histories_.get()};
  try {
    found->second(context, op);
    return true;
  } catch (const NotYetApplicable&) {
    return false;
  } catch (const RefusedRecord& failure) {
    throw RefusedRecord(refusalText(op, failure.what()));
  } catch (const std::invalid_argument& failure) {  // the domain's parsers and rules
    throw core::FormatError(refusalText(op, failure.what()));
  } catch (const std::out_of_range& failure) {  // a number beyond its type
    throw core::FormatError(refusalText(op, failure.what()));
  } catch (const Json::exception& failure) {  // the JSON library's readers of stored settings
    throw core::FormatError(refusalText(op, failure.what()));
  } catch (const sql::SqlError& failure) {
    // Only the record's own fault is a refusal; I/O, busy or a damaged file must still abort.
    if ((failure.code() & 0xff) != SQLITE_CONSTRAINT) throw;
    throw ConstraintViolation(refusalText(op, failure.what()));
  }
}

std::optional<std::string> LocalStore::highestStamp() { return database_.stateValue(highestStampKey); }

void LocalStore::applyAndQueue(const SyncOp& given) {
  // An own change of a document names the record it was made on, so that
  // every computer places it on the same version, and carries what its maker
  // decided by the rows held here.
  StoreContext context{database_, database_.connection(), now_, histories_.get()};
  const SyncOp op = withMakerChoices(context, withBaseRecord(context, given));
  applyRecord(op, true);
  OutboxCompanion row{
      .opId = op.opId,
      .entity = op.entity,
      .entityId = op.entityId,
      .opType = op.opType,
      .payload = op.payload.dump(),
      .hlc = op.hlc,
      .userId = op.userId,
  };
  sql::insert(database_.connection(), row);
  raiseHighestStamp(op.hlc, core::Hlc::parse(op.hlc)->nodeId);
}

void LocalStore::record(const SyncOp& op) {
  sql::inTransaction(database_.connection(), [&] { applyAndQueue(op); });
}

void LocalStore::recordAll(const std::vector<SyncOp>& ops) {
  sql::Connection& connection = database_.connection();
  sql::inTransaction(connection, [&] {
    // No savepoint per record: a failure anywhere rolls the whole batch back.
    for (const SyncOp& op : ops) applyAndQueue(op);
  });
}

void LocalStore::forgetGoodsDocuments() {
  StoreContext context{database_, database_.connection(), now_, histories_.get()};
  forgetGoodsBooks(context);
}

}  // namespace tamvio::data::local
