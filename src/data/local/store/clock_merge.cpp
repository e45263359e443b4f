/*
 * Merges a change record into a stored row field by field, letting the later stamp win for each
 * payload key. Both mergeByClock and tombstone read the row's clock map from field_hlcs, compare
 * the record's stamp through newer, and write the changed map back together with the row's hlc.
 * They share that column but not its keys: mergeByClock skips "deleted_at", and tombstone touches
 * no other key. Neither creates a row, so a missing id ends the call before anything is written.
 */
#include "data/local/store/clock_merge.h"

#include <chrono>

#include "core/json_object.h"
#include "data/local/sql/quoted_name.h"

namespace tamvio::data::local {

namespace {

constexpr const char* deletedAtKey = "deleted_at";

using sql::quoted;

// The stored clock map; every value must be a stamp text or null.
Json clockMap(const std::optional<std::string>& text) {
  Json map;
  try {
    map = core::jsonObjectText(text);
  } catch (const Json::exception&) {
    throw core::FormatError("field_hlcs is not JSON");
  }
  // Checked up front so that newer can read any clock that is not null as a string without a type
  // error halfway through a merge.
  for (const auto& [key, value] : map.items()) {
    if (!value.is_string() && !value.is_null()) throw core::FormatError("field_hlcs: the clock of " + key + " is not text");
  }
  return map;
}

// True when `stamp` beats the stored clock of `key` (missing or null loses).
bool newer(const Json& map, const std::string& key, const std::string& stamp) {
  // Stamps are compared as text, so their order in time must match their text order. The
  // comparison is strict, so an equal stamp loses.
  const auto found = map.find(key);
  return found == map.end() || found->is_null() || stamp > found->get<std::string>();
}

std::optional<std::string> optionalText(const sql::Statement& statement, int column) {
  if (statement.isNull(column)) return std::nullopt;
  return statement.text(column);
}

}  // namespace

std::string clocks(const Json& payload, const std::string& hlc) {
  Json map = Json::object();
  for (const auto& [key, value] : payload.items()) {
    if (key != deletedAtKey) map[key] = hlc;  // its clock is the delete's and the restore's
  }
  return map.dump();
}

bool rowExists(StoreContext& context, std::string_view table, std::string_view id) {
  const std::string sql = "SELECT 1 FROM " + quoted(table) + " WHERE \"id\" = ?1";
  auto statement = context.connection.cached(sql, [&] { return sql; });
  statement->bind(1, std::string(id));
  return statement->step();
}

bool mergeByClock(StoreContext& context, std::string_view table, const SyncOp& op,
                  const std::function<void(const Json& winners)>& writeWinners) {
  std::optional<std::string> storedClocks;
  {
    const std::string sql = "SELECT \"field_hlcs\" FROM " + quoted(table) + " WHERE \"id\" = ?1";
    auto statement = context.connection.cached(sql, [&] { return sql; });
    statement->bind(1, op.entityId);
    if (!statement->step()) return false;
    storedClocks = optionalText(*statement, 0);
  }
  Json map = clockMap(storedClocks);
  Json winners = Json::object();
  for (const auto& [key, value] : op.payload.items()) {
    // "deleted_at" moves only by delete and restore records, under their own clock.
    if (key == deletedAtKey || !newer(map, key, op.hlc)) continue;
    winners[key] = value;
    map[key] = op.hlc;
  }
  // Still true, because the row exists: createOrMerge takes false as leave to insert.
  if (winners.empty()) return true;
  writeWinners(winners);
  // An older record can still win a key, so hlc must not simply be overwritten. With hlc "5" and
  // no clock for "phone", a record stamped "3" sets the phone clock to "3" while hlc stays "5".
  // The coalesce is needed because SQLite's two-argument max gives NULL if either side is NULL.
  const std::string sql = "UPDATE " + quoted(table) +
                          " SET field_hlcs = ?1, hlc = max(coalesce(hlc, ''), ?2) WHERE id = ?3";
  auto statement = context.connection.cached(sql, [&] { return sql; });
  statement->bindAll({map.dump(), op.hlc, op.entityId});
  statement->run();
  context.connection.markChanged(table);
  return true;
}

void tombstone(StoreContext& context, std::string_view table, const SyncOp& op) {
  std::optional<std::int64_t> deletedAt;
  std::optional<std::string> storedClocks;
  {
    const std::string sql = "SELECT \"deleted_at\", \"field_hlcs\" FROM " + quoted(table) + " WHERE \"id\" = ?1";
    auto statement = context.connection.cached(sql, [&] { return sql; });
    statement->bind(1, op.entityId);
    if (!statement->step()) return;
    if (!statement->isNull(0)) deletedAt = statement->integer(0);
    storedClocks = optionalText(*statement, 1);
  }
  Json map = clockMap(storedClocks);
  if (!newer(map, deletedAtKey, op.hlc)) return;
  map[deletedAtKey] = op.hlc;
  sql::SqlValue newDeletedAt;
  // A later delete advances the clock but keeps the moment already stored; the current time is
  // used only when the row has none.
  if (op.opType == "delete") {
    newDeletedAt = deletedAt ? sql::SqlValue(*deletedAt) : sql::toSql(context.now());
  }
  const std::string sql = "UPDATE " + quoted(table) +
                          " SET deleted_at = ?1, field_hlcs = ?2, hlc = max(coalesce(hlc, ''), ?3) WHERE id = ?4";
  auto statement = context.connection.cached(sql, [&] { return sql; });
  statement->bindAll({newDeletedAt, map.dump(), op.hlc, op.entityId});
  statement->run();
  context.connection.markChanged(table);
}

}  // namespace tamvio::data::local
