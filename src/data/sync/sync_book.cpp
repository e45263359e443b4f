#include "data/sync/sync_book.h"

#include <algorithm>
#include <set>

#include <tuple>

#include "core/deterministic_id.h"
#include "core/text.h"
#include "data/local/sql/missing_row.h"
#include "core/json_object.h"
#include "data/local/tables/outbox_table.h"
#include "data/local/tables/sync_rejections_table.h"

namespace tamvio::data::sync {

namespace {

using local::SyncOp;

constexpr std::string_view pullCursorKey = "pull_cursor";
constexpr std::string_view firmScopeKey = "firm_scope";
constexpr std::string_view firmRereadKey = "firm_reread";
constexpr std::string_view restoredKey = "restored_from_backup";
// Parked records are kept as "parked:" + op id -> the record's JSON text.
constexpr std::string_view parkedPrefix = "parked:";
constexpr std::string_view supersededReason = "superseded";  // the store's reason for a change that lost

// Runs one of our own statements with bound values and announces the table
// when rows went, so that live views of it read again after the commit.
void runDelete(sql::Connection& connection, std::string_view table, const std::string& statementSql,
               const std::vector<sql::SqlValue>& arguments) {
  sql::Statement statement(connection, statementSql);
  statement.bindAll(arguments);
  statement.run();
  if (connection.changes() > 0) connection.markChanged(table);
}

std::optional<std::string> textOf(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

// "all" for null; else the ids joined by "," in the order received.
std::string scopeText(const Json& scope) {
  if (scope.is_null()) return "all";
  if (!scope.is_array()) throw core::FormatError("pull reply: \"firm_scope\" is neither null nor a list");
  std::string text;
  for (const Json& id : scope) {
    if (!id.is_string()) throw core::FormatError("pull reply: a firm id of \"firm_scope\" is not a text");
    if (!text.empty()) text += ',';
    text += id.get<std::string>();
  }
  return text;
}

}  // namespace

SyncBook::SyncBook(local::AppDatabase& database, std::string businessId, Clock now)
    : database_(database), businessId_(std::move(businessId)), now_(std::move(now)), store_(database, now_) {}

std::vector<SyncOp> SyncBook::outboxBatch(int limit) {
  sql::Statement select(database_.connection(), "SELECT * FROM \"outbox\" ORDER BY \"seq\" LIMIT ?1");
  select.bind(1, std::int64_t{limit});
  std::vector<SyncOp> batch;
  while (select.step()) {
    const auto row = sql::mapRow<local::OutboxData>(select, {});
    batch.push_back(SyncOp{row.opId, row.entity, row.entityId, row.opType, core::jsonObjectText(row.payload), row.hlc,
                           row.userId});
  }
  return batch;
}

int SyncBook::settle(const std::vector<SyncOp>& batch, const Json& results) {
  if (!results.is_array()) throw core::FormatError("push reply: \"results\" is not a list");
  sql::Connection& connection = database_.connection();
  return sql::inTransaction(connection, [&] {
    int settled = 0;
    std::set<std::string> seen;  // a second result for the same row settles nothing more
    for (const Json& result : results) {
      if (!result.is_object()) continue;
      const auto opId = result.contains("op_id") ? textOf(result["op_id"]) : std::nullopt;
      if (!opId) continue;
      const auto row = std::find_if(batch.begin(), batch.end(), [&](const SyncOp& op) { return op.opId == *opId; });
      if (row == batch.end()) continue;
      const auto status = result.contains("status") ? textOf(result["status"]) : std::nullopt;
      if (status == "rejected") {
        const auto reason = result.contains("reason") ? textOf(result["reason"]) : std::nullopt;
        std::optional<std::string> details;
        if (result.contains("errors")) details = result["errors"].dump();
        local::SyncRejectionsCompanion rejection{
            .opId = row->opId,
            .entity = row->entity,
            .entityId = row->entityId,
            .opType = row->opType,
            .reason = reason.value_or("rejected"),
            .details = details,
            .at = now_(),
            .payload = std::optional<std::string>(row->payload.dump()),
            .hlc = std::optional<std::string>(row->hlc),
            .userId = row->userId,
        };
        sql::insert(connection, rejection, sql::OnConflict::Update);
      }
      runDelete(connection, "outbox", "DELETE FROM \"outbox\" WHERE \"op_id\" = ?1", {row->opId});
      if (seen.insert(*opId).second) ++settled;
    }
    return settled;
  });
}

std::int64_t SyncBook::pullCursor() {
  const auto text = database_.stateValue(pullCursorKey);
  if (!text) return 0;
  return core::parseWholeNumber(*text).value_or(0);
}

bool SyncBook::waitingForRestoreSync() { return database_.stateValue(restoredKey) == "1"; }

bool SyncBook::rereadDue() { return database_.stateValue(firmRereadKey) == "1"; }

bool SyncBook::changeFirmScope(const Json& scope) {
  const std::string text = scopeText(scope);
  if (text == database_.stateValue(firmScopeKey).value_or("all")) return false;
  sql::inTransaction(database_.connection(), [&] {
    if (!scope.is_null()) dropOtherFirms(scope);
    database_.setState(firmScopeKey, text);
    database_.setState(firmRereadKey, "1");
    database_.setState(pullCursorKey, "0");
  });
  return true;
}

// Documents, postings and stock of firms outside the kept list go; rows
// without a firm belong to the default firm. Masters, serial entries, money
// movements and staff stay. Children go before their documents. The kept ids
// travel as one bound JSON list, never as SQL text.
void SyncBook::dropOtherFirms(const Json& keptFirmIds) {
  sql::Connection& connection = database_.connection();
  const std::vector<sql::SqlValue> arguments{core::DeterministicId::firstFirm(businessId_), keptFirmIds.dump()};
  const std::string outside = "coalesce(\"firm_id\", ?1) NOT IN (SELECT \"value\" FROM json_each(?2))";
  const auto whereOutside = [&](std::string_view table) {
    return "DELETE FROM \"" + std::string(table) + "\" WHERE " + outside;
  };
  const auto childrenOf = [&](std::string_view table, std::string_view key, std::string_view parent) {
    return "DELETE FROM \"" + std::string(table) + "\" WHERE \"" + std::string(key) + "\" IN (SELECT \"id\" FROM \"" +
           std::string(parent) + "\" WHERE " + outside + ")";
  };
  runDelete(connection, "stock_movements", whereOutside("stock_movements"), arguments);
  runDelete(connection, "ledger_entries", whereOutside("ledger_entries"), arguments);
  runDelete(connection, "payment_allocations",
            childrenOf("payment_allocations", "payment_id", "payments") +
                " OR \"invoice_id\" IN (SELECT \"id\" FROM \"invoices\" WHERE " + outside + ")",
            arguments);
  runDelete(connection, "payments", whereOutside("payments"), arguments);
  runDelete(connection, "expenses", whereOutside("expenses"), arguments);
  runDelete(connection, "invoice_versions", childrenOf("invoice_versions", "invoice_id", "invoices"), arguments);
  runDelete(connection, "invoice_lines", childrenOf("invoice_lines", "invoice_id", "invoices"), arguments);
  runDelete(connection, "invoices", whereOutside("invoices"), arguments);
  runDelete(connection, "stock_transfer_lines", childrenOf("stock_transfer_lines", "transfer_id", "stock_transfers"),
            arguments);
  runDelete(connection, "stock_transfers", whereOutside("stock_transfers"), arguments);
  // goods documents keep no rows of their own to tell which firm they are
  // in (their ledger rows have none): all go, and the re-read brings back
  // those of the firms kept
  store_.forgetGoodsDocuments();
}

namespace {

// Thrown out of the quick pass over a page when one of its records cannot be applied as it stands.
struct PageNeedsCare {};

}  // namespace

void SyncBook::applyPage(Json ops, std::int64_t nextCursor, core::Hlc* clock) {
  // A page with an object that is no record at all fails whole: the server sent something else.
  // The records take the page's payloads over: a page is held once, not twice.
  std::vector<SyncOp> records;
  records.reserve(ops.size());
  for (Json& object : ops) {
    Json payload;
    if (object.is_object()) {
      const auto found = object.find("payload");
      if (found != object.end() && found->is_object()) payload = std::move(*found);
    }
    SyncOp op = SyncOp::fromJson(object);
    if (payload.is_object()) op.payload = std::move(payload);
    records.push_back(std::move(op));
  }
  ops = Json();
  // A stamp the store refuses leaves the clock as it is; the clock never goes back.
  const std::string ownNode = clock ? clock->nodeId() : std::string();
  std::optional<std::string> highest;
  for (const SyncOp& op : records) {
    if (clock) clock->observe(op.hlc);
    if (core::Hlc::canFollow(op.hlc) && (!highest || op.hlc > *highest)) highest = op.hlc;
  }
  // Nearly every page applies as it stands, so it first goes through without
  // a savepoint per record (each costs about as much as the record itself);
  // only when one record cannot be applied is the page rolled back and gone
  // through record by record, parking or refusing that one alone.
  try {
    sql::inTransaction(database_.connection(), [&] {
      for (const SyncOp& op : records) {
        if (!store_.apply(op)) throw PageNeedsCare{};
      }
      finishPage(nextCursor, highest, ownNode);
    });
    return;
  } catch (const PageNeedsCare&) {
  } catch (const sql::MissingRow&) {
  } catch (const core::FormatError&) {
  } catch (const local::RefusedRecord&) {
  } catch (const local::ConstraintViolation&) {
  }
  sql::inTransaction(database_.connection(), [&] {
    for (const SyncOp& op : records) {
      if (!applyOrSetAside(op)) {
        database_.setState(std::string(parkedPrefix) + op.opId, op.toJson().dump());
      }
    }
    finishPage(nextCursor, highest, ownNode);
  });
}

void SyncBook::finishPage(std::int64_t nextCursor, const std::optional<std::string>& highestStamp,
                          std::string_view ownNode) {
  // A parked record may wait for another parked one: go round while any applies.
  for (bool progress = true; progress;) {
    progress = false;
    for (const SyncOp& op : parked()) {
      if (!applyOrSetAside(op)) continue;
      runDelete(database_.connection(), "local_state", "DELETE FROM \"local_state\" WHERE \"key\" = ?1",
                {std::string(parkedPrefix) + op.opId});
      progress = true;
    }
  }
  // Once per page: the stamps of its records, applied, parked or refused, all count.
  if (highestStamp) store_.raiseHighestStamp(*highestStamp, ownNode);
  database_.setState(pullCursorKey, std::to_string(nextCursor));
}

bool SyncBook::applyOrSetAside(const SyncOp& op) {
  std::optional<std::string> problem;
  try {
    sql::Transaction savepoint(database_.connection());
    if (!store_.apply(op)) return false;  // the savepoint rolls back whatever it wrote
    savepoint.commit();
    return true;
  } catch (const sql::MissingRow&) {
    return false;
  } catch (const core::FormatError& failure) {
    problem = failure.what();
  } catch (const local::RefusedRecord& failure) {
    problem = failure.what();
  } catch (const local::ConstraintViolation& failure) {
    problem = failure.what();
  }
  refuse(op, *problem);
  return true;
}

void SyncBook::refuse(const SyncOp& op, const std::string& problem) {
  local::SyncRejectionsCompanion rejection{
      .opId = op.opId,
      .entity = op.entity,
      .entityId = op.entityId,
      .opType = op.opType,
      .reason = std::string("not_applicable"),
      .details = std::optional<std::string>(Json::array({problem}).dump()),
      .at = now_(),
      .payload = std::optional<std::string>(op.payload.dump()),
      .hlc = op.hlc.empty() ? std::optional<std::string>() : std::optional<std::string>(op.hlc),
      .userId = op.userId,
  };
  sql::insert(database_.connection(), rejection, sql::OnConflict::Ignore);
}

std::vector<SyncOp> SyncBook::parked() {
  std::vector<SyncOp> ops;
  sql::Statement select(database_.connection(),
                        "SELECT \"value\" FROM \"local_state\" WHERE substr(\"key\", 1, ?2) = ?1");
  select.bind(1, std::string(parkedPrefix));
  select.bind(2, static_cast<std::int64_t>(parkedPrefix.size()));
  while (select.step()) ops.push_back(SyncOp::fromJson(Json::parse(select.text(0))));
  std::sort(ops.begin(), ops.end(), [](const SyncOp& a, const SyncOp& b) {
    return std::tie(a.hlc, a.opId) < std::tie(b.hlc, b.opId);
  });
  return ops;
}

// A scope change drops documents and postings that this device recorded but
// had not pushed yet (made while the pass was waiting for the server); the
// re-read cannot bring them back while the server lacks them. So the re-read
// stays due while pushable rows wait: the next pass pushes them first and its
// pull, asking for own records again, returns them.
void SyncBook::finishPull(bool wasWaitingForRestore, bool rereadWasDue, bool outboxPushable) {
  if (wasWaitingForRestore) database_.setState(restoredKey, "0");
  if (!rereadWasDue) return;
  const bool waiting = outboxPushable && !outboxBatch(1).empty();
  if (!waiting) database_.setState(firmRereadKey, "0");
}

std::vector<std::string> SyncBook::moveBack(const std::vector<std::string>& opIds) {
  sql::Connection& connection = database_.connection();
  return sql::inTransaction(connection, [&] {
    std::vector<std::string> moved;
    for (const std::string& opId : opIds) {
      sql::Statement select(connection, "SELECT * FROM \"sync_rejections\" WHERE \"op_id\" = ?1");
      select.bind(1, opId);
      if (!select.step()) continue;
      const auto rejection = sql::mapRow<local::SyncRejection>(select, {});
      if (!rejection.payload || !rejection.hlc) continue;
      // A change that lost to another stays lost: pushed again, it would
      // lose again on every computer, and it is no record to send anew.
      if (rejection.reason == supersededReason) continue;
      // An outbox row with the same op id already waiting keeps its place.
      sql::insert(connection,
                  local::OutboxCompanion{
                      .opId = rejection.opId,
                      .entity = rejection.entity,
                      .entityId = rejection.entityId,
                      .opType = rejection.opType,
                      .payload = *rejection.payload,
                      .hlc = *rejection.hlc,
                      .userId = rejection.userId,
                  },
                  sql::OnConflict::Ignore);
      runDelete(connection, "sync_rejections", "DELETE FROM \"sync_rejections\" WHERE \"op_id\" = ?1", {opId});
      moved.push_back(opId);
    }
    return moved;
  });
}

}  // namespace tamvio::data::sync
