#pragma once
// The key tables of master records and the one reader over them. A key
// table lists, per entity, every payload key that may reach a column; each
// key names a column of the entity's table (checked at compile time), and
// the column's declared type and nullability decide how the key is read:
//   create (strict): a not-null column without a fallback is required; with
//     a fallback, a missing or null key gives the fallback; a nullable column
//     gets NULL for a missing or null key; a wrong type always fails.
//   update (merge): a present key must hold the column's type (or null for a
//     nullable column); an absent key leaves its column untouched. Fixed keys
//     are set by the create only and never mapped on update.
// A payload key that no table lists never reaches SQL; it may still get a
// clock, since the clock maps cover every payload key.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/local/store/clock_merge.h"
#include "data/local/store/payload_reader.h"

namespace tamvio::data::local {

// The create default of a not-null column, used for a missing or null key.
struct KeyFallback {
  enum class Kind { none, text, integer, boolean };
  Kind kind = Kind::none;
  std::string_view text{};
  std::int64_t integer = 0;
  bool boolean = false;
};
constexpr KeyFallback orText(std::string_view text) { return {KeyFallback::Kind::text, text, 0, false}; }
constexpr KeyFallback orInt(std::int64_t value) { return {KeyFallback::Kind::integer, {}, value, false}; }
constexpr KeyFallback orBool(bool value) { return {KeyFallback::Kind::boolean, {}, 0, value}; }

// What a key holds besides a plain value of its column's type.
enum class KeyShape {
  plain,
  json,         // any JSON value, stored as its compact text
  offDays,      // a list of weekday numbers, stored sorted and joined with ","
  batchNumber,  // a batch number, stored in its normal form
};

struct MasterKey {
  std::string_view key;
  KeyFallback fallback{};
  KeyShape shape = KeyShape::plain;
  bool fixed = false;         // written by the create only
  std::string_view column{};  // when the column is named otherwise ("custom_1" -> custom1)

  constexpr std::string_view columnName() const { return column.empty() ? key : column; }
};

// True when every key names a writable column of the row's table and its
// fallback and shape suit that column's declared type.
template <typename Row, std::size_t N>
constexpr bool keysFitColumns(const std::array<MasterKey, N>& keys) {
  using Kind = KeyFallback::Kind;
  using Type = sql::ColumnType;
  for (std::size_t i = 0; i < N; ++i) {
    const MasterKey& key = keys[i];
    for (std::size_t j = 0; j < i; ++j) {
      if (keys[j].key == key.key || keys[j].columnName() == key.columnName()) return false;
    }
    const sql::ColumnInfo* column = nullptr;
    for (const sql::ColumnInfo& candidate : Row::columns) {
      if (candidate.sql == key.columnName()) column = &candidate;
    }
    if (!column) return false;
    const std::string_view name = column->sql;
    if (name == "id" || name == "hlc" || name == "field_hlcs" || name == "deleted_at") return false;
    if (column->type == Type::Timestamp) return false;
    if (column->nullable && key.fallback.kind != Kind::none) return false;
    if (key.fallback.kind == Kind::text && column->type != Type::Text) return false;
    if (key.fallback.kind == Kind::integer && column->type != Type::Integer) return false;
    if (key.fallback.kind == Kind::boolean && column->type != Type::Boolean) return false;
    if (key.shape != KeyShape::plain && (column->type != Type::Text || key.fallback.kind != Kind::none)) return false;
    if (key.shape == KeyShape::offDays && !column->nullable) return false;
    if (key.shape == KeyShape::batchNumber && (column->nullable || !key.fixed)) return false;
  }
  return true;
}

// The renamed keys of a table, as the merge needs them.
constexpr std::size_t renameCount(std::span<const MasterKey> keys) {
  std::size_t count = 0;
  for (const MasterKey& key : keys) count += key.column.empty() ? 0 : 1;
  return count;
}
template <std::size_t Count, std::size_t N>
constexpr std::array<KeyColumn, Count> renamesOf(const std::array<MasterKey, N>& keys) {
  std::array<KeyColumn, Count> renames{};
  std::size_t next = 0;
  for (const MasterKey& key : keys) {
    if (!key.column.empty()) renames[next++] = KeyColumn{key.key, key.column};
  }
  return renames;
}

const MasterKey* keyOfColumn(std::span<const MasterKey> keys, std::string_view column);

// One column of a create, read strictly from the payload.
void readCreateValue(sql::Value<std::string>& member, const Json& payload, const MasterKey& key);
void readCreateValue(sql::Value<std::optional<std::string>>& member, const Json& payload, const MasterKey& key);
void readCreateValue(sql::Value<std::int64_t>& member, const Json& payload, const MasterKey& key);
void readCreateValue(sql::Value<std::optional<std::int64_t>>& member, const Json& payload, const MasterKey& key);
void readCreateValue(sql::Value<bool>& member, const Json& payload, const MasterKey& key);
void readCreateValue(sql::Value<std::optional<bool>>& member, const Json& payload, const MasterKey& key);

// One column of an update, set only when the key is present.
void readUpdateValue(sql::Value<std::string>& member, const Json& payload, const MasterKey& key);
void readUpdateValue(sql::Value<std::optional<std::string>>& member, const Json& payload, const MasterKey& key);
void readUpdateValue(sql::Value<std::int64_t>& member, const Json& payload, const MasterKey& key);
void readUpdateValue(sql::Value<std::optional<std::int64_t>>& member, const Json& payload, const MasterKey& key);
void readUpdateValue(sql::Value<bool>& member, const Json& payload, const MasterKey& key);
void readUpdateValue(sql::Value<std::optional<bool>>& member, const Json& payload, const MasterKey& key);

// The whole row of a create: every listed column, read strictly.
template <typename Companion>
Companion masterRow(const Json& payload, std::span<const MasterKey> keys) {
  Companion row;
  Companion::forEachField(row, [&](const sql::ColumnInfo& column, auto& member) {
    if constexpr (requires { readCreateValue(member, payload, keys.front()); }) {
      if (const MasterKey* key = keyOfColumn(keys, column.sql)) readCreateValue(member, payload, *key);
    }
  });
  return row;
}

// The partial row of an update: only the columns of the present, not fixed keys.
template <typename Companion>
Companion masterChanges(const Json& payload, std::span<const MasterKey> keys) {
  Companion row;
  Companion::forEachField(row, [&](const sql::ColumnInfo& column, auto& member) {
    if constexpr (requires { readUpdateValue(member, payload, keys.front()); }) {
      const MasterKey* key = keyOfColumn(keys, column.sql);
      if (key && !key->fixed) readUpdateValue(member, payload, *key);
    }
  });
  return row;
}

// The value map of a row addressed by a derived id: the keys that are not
// fixed, in table order, that the payload holds, with their values.
Json masterValues(const Json& payload, std::span<const MasterKey> keys);

// ---- Branches over a key table

// The create of a master row: the whole row read strictly first, then a new
// id is inserted and an existing one merged key by key by clock (rows with
// derived ids are created on several devices).
template <typename Companion, const auto& keys>
void createMaster(StoreContext& context, const SyncOp& op) {
  static_assert(keysFitColumns<typename Companion::RowType>(keys));
  static constexpr auto renames = renamesOf<renameCount(keys)>(keys);
  createOrMerge<Companion>(context, op, masterRow<Companion>(op.payload, keys), op.payload, renames);
}

// The field-wise merge of an update; an id without a row writes nothing.
template <typename Companion, const auto& keys>
void updateMaster(StoreContext& context, const SyncOp& op) {
  static_assert(keysFitColumns<typename Companion::RowType>(keys));
  lww<Companion>(context, op, [](const Json& winners) { return masterChanges<Companion>(winners, keys); });
}

// A delete or restore guarded by the clock of "deleted_at".
template <typename Companion>
void tombstoneMaster(StoreContext& context, const SyncOp& op) {
  tombstone(context, Companion::RowType::tableName, op);
}

// Create and update of a row whose fixed keys are its identity (a list price,
// a batch): a new id is inserted with clocks on its value keys only; an
// existing row merges its value keys and nothing else.
template <typename Companion, const auto& keys>
void insertOrMergeValues(StoreContext& context, const SyncOp& op) {
  static_assert(keysFitColumns<typename Companion::RowType>(keys));
  const Json values = masterValues(op.payload, keys);
  const bool existed = lww<Companion>(context, op.derived(op.opType, values), [](const Json& winners) {
    return masterChanges<Companion>(winners, keys);
  });
  if (existed) return;
  Companion row = masterRow<Companion>(op.payload, keys);
  row.id = op.entityId;
  row.hlc = std::optional<std::string>(op.hlc);
  row.fieldHlcs = clocks(values, op.hlc);
  sql::insert(context.connection, row);
}

}  // namespace tamvio::data::local
