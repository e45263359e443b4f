#pragma once
// What every apply branch of the local store works with, and the shape of a
// branch. A branch writes what one (entity, op type) pair means; it opens no
// transaction (the caller holds one) and must be safe to run twice.
#include <functional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "core/moment.h"
#include "data/local/app_database.h"
#include "data/local/store/sync_op.h"

namespace tamvio::data::local {

class HistoryMemo;

struct StoreContext {
  AppDatabase& database;
  sql::Connection& connection;
  // The applying device's own clock: deletion moments that no record carries.
  const std::function<core::Moment()>& now;
  // Change records read before, by their stored text; none: every read parses.
  HistoryMemo* histories = nullptr;
};

// Thrown by a branch for a record that cannot be applied yet (its document is
// missing, or it was made against a version not held yet). The store writes
// nothing for it and tells its caller, which may try it again later.
class NotYetApplicable : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

using Branch = void (*)(StoreContext& context, const SyncOp& op);

struct BranchEntry {
  std::string_view entity;
  std::string_view opType;
  Branch run;
};

}  // namespace tamvio::data::local
