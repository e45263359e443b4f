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
#include <algorithm>
#include <array>
#include <cstdint>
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
#define TAMVIO_SQL_TO_ROW(F, ...) \
  if (F.present()) row.F = F.value();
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
    /* the row of the present members; a field of an absent one keeps its default */                  \
    Row toRow() const {                                                                                \
      Row row;                                                                                         \
      COLUMNS(TAMVIO_SQL_TO_ROW)                                                                       \
      return row;                                                                                      \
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
// Adds a key the object does not hold yet.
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

// The pieces of toJsonText: each appends exactly what the JSON library's
// compact dump writes for the value ("key": a field name, plain ASCII).
void appendJsonKey(std::string& out, std::string_view key, bool first);
void appendJsonText(std::string& out, const std::string& value);
void appendJsonText(std::string& out, std::int64_t value);
void appendJsonText(std::string& out, bool value);
void appendJsonText(std::string& out, core::Moment value);  // as jsonValue: milliseconds
template <typename T>
void appendJsonText(std::string& out, const std::optional<T>& value) {
  if (value) {
    appendJsonText(out, *value);
  } else {
    out += "null";
  }
}

// value.dump(), appended to `out`: the same bytes, without the library's
// character-by-character escaping of plain texts (payloads kept as text on
// every record). Floating-point numbers and texts that need escapes or
// checks are left to the library, so nothing it would refuse is written.
void appendJsonDump(std::string& out, const nlohmann::ordered_json& value);

// toJson(row).dump(), appended to `out` without building the JSON value
// first: the same bytes, for stored texts written often (version snapshots).
template <typename Row>
void appendJsonText(std::string& out, const Row& row) {
  bool first = true;
  out += '{';
  Row::forEachField(row, [&](const ColumnInfo& column, const auto& value) {
    appendJsonKey(out, column.field, first);
    first = false;
    appendJsonText(out, value);
  });
  out += '}';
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

// How a column stands in a partial row: left out, present as NULL, or present with a value.
enum class Given : std::uint8_t { absent, null, value };

template <typename T>
bool holdsNull(const T&) {
  return false;
}
template <typename T>
bool holdsNull(const std::optional<T>& value) {
  return !value;
}

// The standing of each declared column, in declared order.
template <typename Companion>
auto givenColumns(const Companion& companion) {
  static_assert(Companion::columns.size() < 255, "write statements key a column's position as one byte");
  std::array<Given, Companion::columns.size()> given{};
  std::size_t i = 0;
  Companion::forEachField(companion, [&](const ColumnInfo&, const auto& member) {
    given[i++] = !member.present() ? Given::absent : holdsNull(member.value()) ? Given::null : Given::value;
  });
  return given;
}

// Refuses a partial row before any SQL runs (core::FormatError): a present
// null in a not-null column, or, when inserting, a required column left out.
// The failure lines ("• field: reason\n"), empty when the partial row passes.
std::string integrityFailures(std::span<const ColumnInfo> columns, std::span<const Given> given, bool inserting);
[[noreturn]] void throwInvalidData(const std::string& companionText, const std::string& failures);

template <typename Companion>
void validateIntegrity(const Companion& companion, std::span<const Given> given, bool inserting) {
  const std::string failures = integrityFailures(Companion::columns, given, inserting);
  if (!failures.empty()) throwInvalidData(companionText(companion), failures);
}

template <typename Companion>
void validateIntegrity(const Companion& companion, bool inserting) {
  validateIntegrity(companion, givenColumns(companion), inserting);
}

// ---- Writes

enum class OnConflict { Fail, Ignore, Update };

// insert: an INSERT of exactly the present columns; with Update, an upsert on
// the primary key that writes the same columns. update: an UPDATE of exactly
// the present columns where the condition holds (nothing when none is
// present); the condition is our own SQL text with ?-parameters, and outside
// values go in its arguments. Both return the number of rows written.

// The statements of partial-row writes: made once per connection for each
// table, mode and set of present columns (their positions in `given`).
CachedStatement insertStatement(Connection& connection, std::string_view table, std::string_view primaryKey,
                                std::span<const ColumnInfo> columns, std::span<const Given> given,
                                OnConflict onConflict);
CachedStatement updateStatement(Connection& connection, std::string_view table, std::span<const ColumnInfo> columns,
                                std::span<const Given> given, std::string_view condition, std::size_t offset);
// The rows written by the statement just run; marks the table changed when any.
std::int64_t written(Connection& connection, std::string_view table);

// Binds a member's value as it is stored, without copying a text: the member
// outlives the statement's run.
inline void bindMember(Statement& statement, int index, const std::string& value) {
  statement.bindBorrowed(index, value);
}
inline void bindMember(Statement& statement, int index, std::int64_t value) { statement.bindInteger(index, value); }
inline void bindMember(Statement& statement, int index, bool value) { statement.bindInteger(index, value ? 1 : 0); }
inline void bindMember(Statement& statement, int index, core::Moment value) {
  statement.bindInteger(index, std::get<std::int64_t>(toSql(value)));
}
template <typename T>
void bindMember(Statement& statement, int index, const std::optional<T>& value) {
  if (value) {
    bindMember(statement, index, *value);
  } else {
    statement.bindNull(index);
  }
}

// The present members, from parameter `first` on.
template <typename Companion>
void bindPresent(Statement& statement, const Companion& companion, int first) {
  int index = first;
  Companion::forEachField(companion, [&](const ColumnInfo&, const auto& member) {
    if (member.present()) bindMember(statement, index++, member.value());
  });
}

template <typename Companion>
std::int64_t insert(Connection& connection, const Companion& companion, OnConflict onConflict = OnConflict::Fail) {
  using Row = typename Companion::RowType;
  const auto given = givenColumns(companion);
  validateIntegrity(companion, given, true);
  auto statement = insertStatement(connection, Row::tableName, Row::primaryKey, Row::columns, given, onConflict);
  bindPresent(*statement, companion, 1);
  statement->run();
  return written(connection, Row::tableName);
}

template <typename Companion>
std::int64_t update(Connection& connection, const Companion& companion, std::string_view condition,
                    const std::vector<SqlValue>& arguments) {
  using Row = typename Companion::RowType;
  const auto given = givenColumns(companion);
  validateIntegrity(companion, given, false);
  if (std::ranges::all_of(given, [](Given g) { return g == Given::absent; })) return 0;
  // The condition's own ?N parameters come first; the new values follow them.
  auto statement = updateStatement(connection, Row::tableName, Row::columns, given, condition, arguments.size());
  statement->bindAll(arguments);
  bindPresent(*statement, companion, static_cast<int>(arguments.size()) + 1);
  statement->run();
  return written(connection, Row::tableName);
}

}  // namespace tamvio::data::sql

#include "data/local/sql/table_read.h"
