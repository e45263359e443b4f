#pragma once
// Reading and cancelling the money documents of the books: payments,
// expenses, staff payments and money movements. They carry no clocks; their
// `status` is what guards them. A document leaves "active" at most once, so a
// repeated or late cancel never posts its mirror a second time.
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "core/business_date.h"
#include "core/moment.h"
#include "data/local/records/money_records.h"
#include "data/local/sql/table.h"
#include "data/local/store/payload_reader.h"
#include "data/local/store/store_context.h"

namespace tamvio::data::local {

// The `status` texts of the money documents: a stored format.
inline constexpr std::string_view statusActive = "active";
inline constexpr std::string_view statusCancelled = "cancelled";
inline constexpr std::string_view statusDeleted = "deleted";  // payments only: in the recycle bin

// A record that needs a row this device does not have (a cancel of a document
// it never received) cannot be applied: requireRow throws sql::MissingRow.
template <typename Row>
std::optional<Row> findRow(StoreContext& context, const std::string& id) {
  return sql::findById<Row>(context.connection, id);
}

template <typename Row>
Row requireRow(StoreContext& context, const std::string& id) {
  return sql::requireById<Row>(context.connection, id);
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
// The instant of a "cancel" record; core::FormatError when it has none.
inline core::Moment cancelMoment(const Json& payload) {
  return momentOf(records::CancelRecord::fromJson(payload).cancelledAt, "cancelled_at");
}

template <typename Row, typename Companion, typename PostMirror>
void cancelOnce(StoreContext& context, const SyncOp& op, PostMirror&& postMirror) {
  const Row row = requireRow<Row>(context, op.entityId);
  if (row.status == statusCancelled) return;
  const core::Moment at = cancelMoment(op.payload);
  markCancelled<Companion>(context, op.entityId, at);
  postMirror(row, core::BusinessDate::of(at));
}

}  // namespace tamvio::data::local
