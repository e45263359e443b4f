#include "data/local/store/local_store.h"

#include <chrono>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "data/local/store/branches.h"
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

}  // namespace

LocalStore::LocalStore(AppDatabase& database, Clock now)
    : database_(database), now_(now ? std::move(now) : Clock([] { return std::chrono::system_clock::now(); })) {}

void LocalStore::apply(const SyncOp& op) {
  const auto& table = dispatchTable();
  const auto found = table.find(BranchKey{op.entity, op.opType});
  if (found == table.end()) return;
  StoreContext context{database_, database_.connection(), now_};
  found->second(context, op);
}

void LocalStore::applyAndQueue(const SyncOp& op) {
  apply(op);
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

}  // namespace tamvio::data::local
