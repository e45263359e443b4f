#pragma once
// One declaration per table. A table is declared once as a list of columns:
//
//   #define FIRMS_COLUMNS(C) (one line per column, joined by backslashes)
//     C(id, "id", Text, NotNull, "", None)
//     C(isActive, "is_active", Boolean, NotNull, "1", None)
//   TAMVIO_TABLE(Firm, FirmsCompanion, "firms", "id", true, FIRMS_COLUMNS)
//
// A column line is C(field, sql name, type, Null|NotNull, default SQL literal
// or "", None|Unique|AutoIncrement); the field must be the camel form of the
// SQL name (checked at compile time).
//
// and everything else derives from that list: the row struct (one field per
// column, in order), the partial row (one Value<> per column), the column
// infos, CREATE TABLE, the integrity check, reading a result row, the column
// maps that writes bind, the JSON and the text forms. There is no second list
// of columns anywhere.
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/domain_error.h"
#include "data/local/sql/column.h"
#include "data/local/sql/connection.h"

namespace tamvio::data::sql {

// Macro parameters: F field, S SQL name, T type, N nullability, D default, X extra.
#define TAMVIO_SQL_FIELD(F, S, T, N, D, X) \
  ::tamvio::data::sql::FieldOf<::tamvio::data::sql::ColumnType::T, ::tamvio::data::sql::Nullability::N> F{};
#define TAMVIO_SQL_MEMBER(F, S, T, N, D, X) \
  ::tamvio::data::sql::Value<::tamvio::data::sql::FieldOf<::tamvio::data::sql::ColumnType::T, \
                                                          ::tamvio::data::sql::Nullability::N>> F{};
#define TAMVIO_SQL_INFO(F, S, T, N, D, X)                                                             \
  ::tamvio::data::sql::ColumnInfo{#F, S, ::tamvio::data::sql::ColumnType::T,                         \
                                  ::tamvio::data::sql::Nullability::N == ::tamvio::data::sql::Nullability::Null, \
                                  D, ::tamvio::data::sql::Extra::X},
#define TAMVIO_SQL_VISIT(F, ...) f(columns[i++], self.F);
#define TAMVIO_SQL_FROM_ROW(F, ...) companion.F = ::tamvio::data::sql::presentUnlessNull(row.F);
#define TAMVIO_SQL_OVERLAY(F, ...) \
  if (other.F.present()) merged.F = other.F;
#define TAMVIO_SQL_CHECK_NAME(F, S, ...) \
  static_assert(::tamvio::data::sql::isCamelOf(#F, S), "field " #F " is not the camel form of " S);

// Declares the row struct and the partial-row struct of one table.
#define TAMVIO_TABLE(Row, Companion, sqlTable, primaryKeyColumn, withRowid, COLUMNS)                  \
  struct Row {                                                                                         \
    COLUMNS(TAMVIO_SQL_FIELD)                                                                          \
    static constexpr std::string_view className = #Row;                                               \
    static constexpr std::string_view tableName = sqlTable;                                           \
    static constexpr std::string_view primaryKey = primaryKeyColumn;                                  \
    static constexpr auto columns = std::to_array<::tamvio::data::sql::ColumnInfo>({COLUMNS(TAMVIO_SQL_INFO)}); \
    template <typename Self, typename F>                                                               \
    static void forEachField(Self& self, F&& f) {                                                      \
      std::size_t i = 0;                                                                               \
      COLUMNS(TAMVIO_SQL_VISIT)                                                                        \
    }                                                                                                  \
    friend bool operator==(const Row&, const Row&) = default;                                         \
  };                                                                                                   \
  COLUMNS(TAMVIO_SQL_CHECK_NAME)                                                                       \
  struct Companion {                                                                                   \
    COLUMNS(TAMVIO_SQL_MEMBER)                                                                         \
    using RowType = Row;                                                                               \
    static constexpr std::string_view className = #Companion;                                         \
    /* rowid: never set by this system; it only shows in the text form */                             \
    static constexpr bool hasRowid = withRowid;                                                        \
    static constexpr auto& columns = Row::columns;                                                     \
    template <typename Self, typename F>                                                               \
    static void forEachField(Self& self, F&& f) {                                                      \
      std::size_t i = 0;                                                                               \
      COLUMNS(TAMVIO_SQL_VISIT)                                                                        \
    }                                                                                                  \
    /* every column of the row present, except nullable ones holding nothing */                       \
    static Companion of(const Row& row) {                                                              \
      Companion companion;                                                                             \
      COLUMNS(TAMVIO_SQL_FROM_ROW)                                                                     \
      return companion;                                                                                \
    }                                                                                                  \
    /* this partial row with every member present in `other` replaced */                               \
    Companion copyWith(const Companion& other) const {                                                 \
      Companion merged = *this;                                                                        \
      COLUMNS(TAMVIO_SQL_OVERLAY)                                                                      \
      return merged;                                                                                   \
    }                                                                                                  \
    friend bool operator==(const Companion&, const Companion&) = default;                             \
  };

template <typename T>
Value<T> presentUnlessNull(const T& value) {
  return Value<T>(value);
}
template <typename T>
Value<std::optional<T>> presentUnlessNull(const std::optional<T>& value) {
  return value ? Value<std::optional<T>>(value) : Value<std::optional<T>>();
}

// Column definition and CREATE TABLE text, exactly as stored in every file.
std::string columnDefinition(const ColumnInfo& column);
std::string createTableSql(std::string_view table, std::span<const ColumnInfo> columns, std::string_view primaryKey);

template <typename Row>
std::string createTableSql() {
  return createTableSql(Row::tableName, Row::columns, Row::primaryKey);
}

// The column of a table by its SQL name, or null: the one way to turn an
// outside key (an operation payload's) into a column, never into SQL text.
const ColumnInfo* findColumn(std::span<const ColumnInfo> columns, std::string_view sqlName);

template <typename Row>
const ColumnInfo* findColumn(std::string_view sqlName) {
  return findColumn(Row::columns, sqlName);
}

// ---- Rows

// Every not-null column; a nullable column only when it holds a value.
template <typename Row>
ColumnMap toColumns(const Row& row) {
  ColumnMap map;
  Row::forEachField(row, [&](const ColumnInfo& column, const auto& value) {
    SqlValue bound = toSql(value);
    if (!std::holds_alternative<std::monostate>(bound)) map.emplace_back(column.sql, std::move(bound));
  });
  return map;
}

nlohmann::ordered_json jsonValue(const std::string& value);
nlohmann::ordered_json jsonValue(std::int64_t value);
nlohmann::ordered_json jsonValue(bool value);
nlohmann::ordered_json jsonValue(core::Moment value);  // milliseconds since the epoch
nlohmann::ordered_json jsonNull();
void jsonSet(nlohmann::ordered_json& object, std::string_view key, nlohmann::ordered_json value);
nlohmann::ordered_json jsonEmptyObject();

// The stored JSON form of a row: field names in declared order (a stored format).
template <typename Row>
nlohmann::ordered_json toJson(const Row& row) {
  nlohmann::ordered_json object = jsonEmptyObject();
  Row::forEachField(row, [&](const ColumnInfo& column, const auto& value) {
    if constexpr (requires { value.has_value(); }) {
      jsonSet(object, column.field, value ? jsonValue(*value) : jsonNull());
    } else {
      jsonSet(object, column.field, jsonValue(value));
    }
  });
  return object;
}

// "Firm(id: ..., name: ..., code: null, ...)".
template <typename Row>
std::string toString(const Row& row) {
  std::string text(Row::className);
  text += '(';
  bool first = true;
  Row::forEachField(row, [&](const ColumnInfo& column, const auto& value) {
    if (!first) text += ", ";
    first = false;
    text += column.field;
    text += ": ";
    text += plainText(value);
  });
  return text + ')';
}

inline void hashCombine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
inline std::size_t hashValue(const std::string& value) { return std::hash<std::string>{}(value); }
inline std::size_t hashValue(std::int64_t value) { return std::hash<std::int64_t>{}(value); }
inline std::size_t hashValue(bool value) { return value ? 1 : 2; }
inline std::size_t hashValue(core::Moment value) { return std::hash<std::int64_t>{}(core::toMillis(value)); }
template <typename T>
std::size_t hashValue(const std::optional<T>& value) {
  return value ? hashValue(*value) : 0;
}

// A hash over every field in declared order, agreeing with ==; for unordered
// containers of rows: std::unordered_set<Firm, sql::RowHash>.
template <typename Row>
std::size_t hashOf(const Row& row) {
  std::size_t seed = 0;
  Row::forEachField(row, [&](const ColumnInfo&, const auto& value) { hashCombine(seed, hashValue(value)); });
  return seed;
}
struct RowHash {
  template <typename Row>
  std::size_t operator()(const Row& row) const {
    return hashOf(row);
  }
};

// Reads one result row; columns are found under their SQL name, or under
// prefix + "." + name for joins. A NULL in a not-null column throws SqlError.
template <typename Row>
Row mapRow(const Statement& statement, std::string_view prefix = {});

// ---- Partial rows

// The present members only, in declared order; a present null binds NULL.
template <typename Companion>
ColumnMap companionColumns(const Companion& companion) {
  ColumnMap map;
  Companion::forEachField(companion, [&](const ColumnInfo& column, const auto& member) {
    if (member.present()) map.emplace_back(column.sql, toSql(member.value()));
  });
  return map;
}

template <typename Companion>
std::string companionText(const Companion& companion) {
  std::string text(Companion::className);
  text += '(';
  bool first = true;
  Companion::forEachField(companion, [&](const ColumnInfo& column, const auto& member) {
    if (!first) text += ", ";
    first = false;
    text += column.field;
    text += member.present() ? ": Value(" + plainText(member.value()) + ")" : ": Value.absent()";
  });
  if (Companion::hasRowid) text += std::string(first ? "" : ", ") + "rowid: Value.absent()";
  return text + ')';
}

// Refuses a partial row before any SQL runs (core::FormatError): a present
// null in a not-null column, or, when inserting, a required column left out.
// The failure lines ("• field: reason\n"), empty when the partial row passes.
std::string integrityFailures(std::span<const ColumnInfo> columns, const ColumnMap& present, bool inserting);
[[noreturn]] void throwInvalidData(const std::string& companionText, const std::string& failures);

template <typename Companion>
void validateIntegrity(const Companion& companion, const ColumnMap& present, bool inserting) {
  const std::string failures = integrityFailures(Companion::columns, present, inserting);
  if (!failures.empty()) throwInvalidData(companionText(companion), failures);
}

template <typename Companion>
void validateIntegrity(const Companion& companion, bool inserting) {
  validateIntegrity(companion, companionColumns(companion), inserting);
}

// ---- Writes

enum class OnConflict { Fail, Ignore, Update };

// INSERT of exactly the present columns; with Update, an upsert on the primary
// key that writes the same columns. Returns the number of rows written.
std::int64_t insertColumns(Connection& connection, std::string_view table, std::string_view primaryKey,
                           const ColumnMap& columns, OnConflict onConflict);
// UPDATE of exactly the given columns where the condition holds; an empty map
// writes nothing and reports zero rows. The condition is our own SQL text with
// ?-parameters; outside values go in its arguments.
std::int64_t updateColumns(Connection& connection, std::string_view table, const ColumnMap& columns,
                           std::string_view condition, const std::vector<SqlValue>& arguments);

template <typename Companion>
std::int64_t insert(Connection& connection, const Companion& companion, OnConflict onConflict = OnConflict::Fail) {
  using Row = typename Companion::RowType;
  const ColumnMap columns = companionColumns(companion);
  validateIntegrity(companion, columns, true);
  return insertColumns(connection, Row::tableName, Row::primaryKey, columns, onConflict);
}

template <typename Companion>
std::int64_t update(Connection& connection, const Companion& companion, std::string_view condition,
                    const std::vector<SqlValue>& arguments) {
  const ColumnMap columns = companionColumns(companion);
  validateIntegrity(companion, columns, false);
  return updateColumns(connection, Companion::RowType::tableName, columns, condition, arguments);
}

}  // namespace tamvio::data::sql

#include "data/local/sql/table_read.h"
