#pragma once
// Field-wise merge of master rows by clock stamp. Every clocked row keeps
// `hlc` (the newest stamp applied) and `field_hlcs` (payload key -> stamp of
// its last write, "deleted_at" for deletes and restores). For every key the
// newest stamp wins whatever order changes arrive in; an equal stamp loses,
// so a replay writes nothing. "deleted_at" in the payload of an update (or of
// a create merged into a row) is ignored: only delete and restore records move it. Every key of an update
// is read for its type whether or not its clock wins, so that a mistyped
// value is refused on every device, whatever the stamps there.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "data/local/sql/table.h"
#include "data/local/store/store_context.h"

namespace tamvio::data::local {

// The clock map of a new row: every key of the payload but "deleted_at", in order, -> stamp.
std::string clocks(const Json& payload, const std::string& hlc);

// Whether the table has a row with this id.
bool rowExists(StoreContext& context, std::string_view table, std::string_view id);

// The merge of `op` into the row `op.entityId` of `table`: picks the winning
// keys, lets `writeWinners` write their columns, then stores the clocks.
// Returns false (and writes nothing) when there is no such row.
bool mergeByClock(StoreContext& context, std::string_view table, const SyncOp& op,
                  const std::function<void(const Json& winners)>& writeWinners);

// The merge with a mapper from the winning keys to a partial row that sets
// only their columns.
template <typename Companion, typename Mapper>
bool lww(StoreContext& context, const SyncOp& op, Mapper&& mapper) {
  (void)mapper(op.payload);  // the type checks of every key, winning or not
  return mergeByClock(context, Companion::RowType::tableName, op, [&](const Json& winners) {
    sql::update(context.connection, mapper(winners), "\"id\" = ?1", {op.entityId});
  });
}

// A "delete" (any other op type restores) of the row `op.entityId`, guarded
// by the clock of "deleted_at". A second delete keeps the first moment.
void tombstone(StoreContext& context, std::string_view table, const SyncOp& op);

// A payload key whose column has another name (items' "custom_1" -> custom1).
struct KeyColumn {
  std::string_view key;
  std::string_view column;
};

// `row` with only the columns of the given payload keys kept.
template <typename Companion>
Companion onlyKeys(Companion row, const Json& keys, std::span<const KeyColumn> renames = {}) {
  Companion::forEachField(row, [&](const sql::ColumnInfo& column, auto& member) {
    std::string_view key = column.sql;
    for (const KeyColumn& rename : renames) {
      if (rename.column == column.sql) key = rename.key;
    }
    if (!keys.contains(std::string(key))) member = std::decay_t<decltype(member)>();
  });
  return row;
}

// The create of a master row. A new id is inserted with the record's stamp
// and the clocks of `clockedKeys`. An id that exists already (derived ids can
// be created on several devices) is merged key by key like an update, so no
// newer field and no newer stamp is ever overwritten.
template <typename Companion>
void createOrMerge(StoreContext& context, const SyncOp& op, Companion row, const Json& clockedKeys,
                   std::span<const KeyColumn> renames = {}) {
  const SyncOp merged = op.derived(op.opType, clockedKeys);
  const bool existed = lww<Companion>(context, merged, [&](const Json& winners) {
    return onlyKeys(row, winners, renames);
  });
  if (existed) return;
  row.id = op.entityId;
  row.hlc = std::optional<std::string>(op.hlc);
  row.fieldHlcs = clocks(clockedKeys, op.hlc);
  sql::insert(context.connection, row);
}

}  // namespace tamvio::data::local
