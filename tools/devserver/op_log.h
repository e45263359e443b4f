#pragma once
// The operation records of every business, in one global order per business
// (the sequence number, which is also the pull cursor), and the shared bill
// numbers. A pushed record is stored once: pushing the same op id again is
// answered as accepted and changes nothing. Each record keeps the device that
// pushed it (pulls leave a device's own records out unless asked) and the
// firm of its document (pulls leave out documents of firms outside the
// device's scope).
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "data/local/store/sync_op.h"
#include "devserver/businesses.h"

namespace tamvio::domain::rights {
struct UserGrid;
}

namespace tamvio::devserver {

struct PullRequest {
  std::int64_t cursor = 0;
  std::int64_t limit = 500;
  bool includeOwn = false;
};

struct ActivityQuery {
  std::optional<std::int64_t> before;
  std::int64_t limit = 100;
  std::optional<std::string> userId;
  std::optional<std::string> deviceId;
  std::optional<std::string> kind;  // one of the page's eight kinds ("bills", "payments", ...)
  std::optional<std::string> from;  // yyyy-MM-dd, Indian Standard Time
  std::optional<std::string> to;
};

class OpLog {
public:
  OpLog(data::sql::Connection& db, core::Clock clock);

  // {"results": [...]}: one result per pushed record, in order. 403 for a
  // device that may not write.
  Json push(const BusinessCaller& caller, const Json& body);
  // {"ops", "next_cursor", "has_more", "firm_scope"}.
  Json pull(const BusinessCaller& caller, const PullRequest& request,
            const std::optional<std::vector<std::string>>& firmScope) const;
  // {"entries", "next_before"}: newest first.
  Json activity(const BusinessCaller& caller, const ActivityQuery& query) const;
  // {"number", "prefix", "series_id"}: the next number of the business's
  // series of that kind and prefix, never below its first number.
  Json nextNumber(const BusinessCaller& caller, const Json& body);

  // The stored records of a business, in order (tests).
  std::vector<Json> stored(const std::string& businessId) const;

private:
  Json pushOne(const BusinessCaller& caller, const Json& op);
  bool mayRecord(const BusinessCaller& caller, const data::local::SyncOp& op,
                 const std::optional<std::string>& firm, std::int64_t stampMillis) const;
  bool mayRecordDocument(const BusinessCaller& caller, const data::local::SyncOp& op,
                         const std::optional<std::string>& firm, const std::string& role,
                         const domain::rights::UserGrid& grid) const;
  bool isOwnStaffDay(const BusinessCaller& caller, const data::local::SyncOp& op, const std::string& person,
                     std::int64_t stampMillis) const;

  data::sql::Connection& db_;
  core::Clock clock_;
};

}  // namespace tamvio::devserver
