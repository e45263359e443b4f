#pragma once
// What every apply branch of the local store works with, and the shape of a
// branch. A branch writes what one (entity, op type) pair means; it opens no
// transaction (the caller holds one) and must be safe to run twice.
#include <functional>
#include <span>
#include <string_view>

#include "core/moment.h"
#include "data/local/app_database.h"
#include "data/local/store/sync_op.h"

namespace tamvio::data::local {

struct StoreContext {
  AppDatabase& database;
  sql::Connection& connection;
  // The applying device's own clock: deletion moments that no record carries.
  const std::function<core::Moment()>& now;
};

using Branch = void (*)(StoreContext& context, const SyncOp& op);

struct BranchEntry {
  std::string_view entity;
  std::string_view opType;
  Branch run;
};

}  // namespace tamvio::data::local
