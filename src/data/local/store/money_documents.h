#pragma once
// Reading and cancelling the money documents of the books: payments,
// expenses, staff payments and money movements. They carry no clocks; their
// `status` is what guards them. A document leaves "active" at most once, so a
// repeated or late cancel never posts its mirror a second time.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/business_date.h"
#include "core/moment.h"
#include "data/local/sql/missing_row.h"
#include "data/local/sql/table.h"
#include "data/local/store/payload_reader.h"
#include "data/local/store/store_context.h"

namespace tamvio::data::local {

// The `status` texts of the money documents: a stored format.
inline constexpr std::string_view statusActive = "active";
inline constexpr std::string_view statusCancelled = "cancelled";
inline constexpr std::string_view statusDeleted = "deleted";  // payments only: in the recycle bin

// "SELECT <every declared column> FROM <table> WHERE id = ?1".
std::string selectByIdSql(std::string_view table, std::span<const sql::ColumnInfo> columns);

template <typename Row>
std::optional<Row> findRow(StoreContext& context, const std::string& id) {
  static const std::string sql = selectByIdSql(Row::tableName, Row::columns);
  sql::Statement& statement = context.connection.cached(sql, [] { return sql; });
  statement.bind(1, id);
  if (!statement.step()) return std::nullopt;
  Row row = sql::mapRow<Row>(statement);
  statement.reset();
  return row;
}

// The row, or sql::MissingRow (a record that needs a row this device does
// not have, such as a cancel of a document it never received).
template <typename Row>
Row requireRow(StoreContext& context, const std::string& id) {
  if (std::optional<Row> row = findRow<Row>(context, id)) return std::move(*row);
  throw sql::MissingRow("no row " + id + " in " + std::string(Row::tableName));
}

// Sets `status` "cancelled" and `cancelled_at` of the row.
template <typename Companion>
void markCancelled(StoreContext& context, const std::string& id, core::Moment at) {
  Companion change;
  change.status = std::string(statusCancelled);
  change.cancelledAt = std::optional<core::Moment>(at);
  sql::update(context.connection, change, "\"id\" = ?1", {id});
}

// The cancel of an expense, a staff payment or a money movement. The row must
// exist. One that is "cancelled" already stays as it is and its payload is
// not read; else it is marked at "cancelled_at" and `postMirror(row, business
// date of that moment)` posts the mirror of the row as read before the mark.
template <typename Row, typename Companion, typename PostMirror>
void cancelOnce(StoreContext& context, const SyncOp& op, PostMirror&& postMirror) {
  const Row row = requireRow<Row>(context, op.entityId);
  if (row.status == statusCancelled) return;
  const core::Moment at = strict::moment(op.payload, "cancelled_at");
  markCancelled<Companion>(context, op.entityId, at);
  postMirror(row, core::BusinessDate::of(at));
}

}  // namespace tamvio::data::local
