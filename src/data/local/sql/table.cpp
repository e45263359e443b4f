/*
 * Turns a table's declared column list into SQL text, cached write statements and JSON text for
 * the templates of the header. A write first has its partial row checked, then asks for the
 * statement of its shape, binds and runs it, and last counts the rows and marks the table changed.
 * Throughout, `given[i]` describes `columns[i]`, while parameter numbers count just the present
 * columns, in the order `bindPresent` binds them. JSON comes either as a library value or as text
 * appended directly, and both must give the same bytes.
 */
#include "data/local/sql/table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "data/local/sql/quoted_name.h"

namespace tamvio::data::sql {

namespace {

std::string_view sqlType(ColumnType type) {
  return type == ColumnType::Text ? "TEXT" : "INTEGER";
}

}  // namespace

// The example line `isActive` of the header gives `"is_active" INTEGER NOT NULL DEFAULT 1 CHECK
// ("is_active" IN (0, 1))`. The default literal goes in as SQL, so a text default must carry its
// own single quotes.
std::string columnDefinition(const ColumnInfo& column) {
  std::string text = quoted(column.sql) + " " + std::string(sqlType(column.type));
  text += column.nullable ? " NULL" : " NOT NULL";
  if (!column.defaultLiteral.empty()) text += " DEFAULT " + std::string(column.defaultLiteral);
  if (column.type == ColumnType::Boolean) text += " CHECK (" + quoted(column.sql) + " IN (0, 1))";
  if (column.extra == Extra::Unique) text += " UNIQUE";
  if (column.extra == Extra::AutoIncrement) text += " PRIMARY KEY AUTOINCREMENT";
  return text;
}

std::string createTableSql(std::string_view table, std::span<const ColumnInfo> columns, std::string_view primaryKey) {
  std::string text = "CREATE TABLE IF NOT EXISTS " + quoted(table) + " (";
  bool autoKey = false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) text += ", ";
    text += columnDefinition(columns[i]);
    autoKey = autoKey || columns[i].extra == Extra::AutoIncrement;
  }
  // An auto-increment column has already declared itself the primary key in its definition, and
  // SQLite refuses a table with two primary keys.
  if (!autoKey) text += ", PRIMARY KEY (" + quoted(primaryKey) + ")";
  return text + ");";
}

// Compares names exactly, case included. The result points into the caller's column array and
// lives no longer than that array.
const ColumnInfo* findColumn(std::span<const ColumnInfo> columns, std::string_view sqlName) {
  for (const ColumnInfo& column : columns) {
    if (column.sql == sqlName) return &column;
  }
  return nullptr;
}

// Goes through the whole list instead of stopping at the first failure, so one error names every
// bad column. A null in a not-null column fails for updates too; an absent column matters only
// when inserting, since an update leaves it as it is.
std::string integrityFailures(std::span<const ColumnInfo> columns, std::span<const Given> given, bool inserting) {
  std::string failures;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const ColumnInfo& column = columns[i];
    if (given[i] == Given::null && !column.nullable) {
      failures += "• " + std::string(column.field) +
                  ": This column is not nullable and doesn't have a default value. Null fields thus can't be "
                  "inserted.\n";
    } else if (given[i] == Given::absent && inserting && column.requiredOnInsert()) {
      failures += "• " + std::string(column.field) + ": This value was required, but isn't present\n";
    }
  }
  return failures;
}

void throwInvalidData(const std::string& companionText, const std::string& failures) {
  throw core::FormatError("Sorry, " + companionText + " cannot be used for that because: \n" + failures);
}

namespace {

// The cache key of a write's statement: its kind, the table, and the positions
// of the present columns (one byte each; tables have fewer than 255 columns).
// Written into any buffer with push_back and append.
template <typename Buffer>
void writeShapeKey(Buffer& key, char kind, std::string_view table, std::span<const Given> given,
                   std::string_view condition) {
  // With kind '0', table `firms` and the first and third columns present, the bytes are 01, '0',
  // `firms`, 00, 01, 03, 00, then the condition. Positions count from 1 so that none equals the
  // zero byte that ends the list. A null and a value give the same key, because both are bound to
  // the same parameter.
  key.push_back('\x01');
  key.push_back(kind);
  key.append(table.data(), table.size());
  key.push_back('\0');
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (given[i] != Given::absent) key.push_back(static_cast<char>(i + 1));
  }
  key.push_back('\0');
  key.append(condition.data(), condition.size());
}

std::string shapeKey(char kind, std::string_view table, std::span<const Given> given, std::string_view condition) {
  std::string key;
  // The 4 covers the leading byte, the kind and the two zero bytes.
  key.reserve(4 + table.size() + given.size() + condition.size());
  writeShapeKey(key, kind, table, given, condition);
  return key;
}

// An insert's key on the stack: one is looked up for every row written, and
// a table name with its column positions fits in a few dozen bytes.
class StackKey {
public:
  void push_back(char c) { text_[size_++] = c; }
  void append(const char* from, std::size_t count) {
    std::copy(from, from + count, text_.data() + size_);
    size_ += count;
  }
  std::string_view view() const { return {text_.data(), size_}; }
  static constexpr std::size_t capacity = 320;

private:
  std::array<char, capacity> text_{};
  std::size_t size_ = 0;
};

// With `id` and `name` present this gives `INSERT INTO "firms" ("id", "name") VALUES (?1, ?2)`.
// Update adds a clause for conflicts on the primary key alone; a clash on another unique column
// still fails.
std::string insertSql(std::string_view table, std::string_view primaryKey, std::span<const ColumnInfo> columns,
                      std::span<const Given> given, OnConflict onConflict) {
  std::string names;
  std::string places;
  std::string updates;
  int count = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (given[i] == Given::absent) continue;
    const std::string name = quoted(columns[i].sql);
    names += (count ? ", " : "") + name;
    places += (count ? ", ?" : "?") + std::to_string(count + 1);
    updates += (count ? ", " : "") + name + " = excluded." + name;
    ++count;
  }
  std::string sql = onConflict == OnConflict::Ignore ? "INSERT OR IGNORE INTO " : "INSERT INTO ";
  sql += quoted(table);
  // SQLite has no empty column list, so a row with nothing present takes the defaults. There is
  // then nothing to set on a conflict either, and Update acts as a plain insert.
  sql += count == 0 ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + places + ")";
  if (onConflict == OnConflict::Update && count > 0) {
    sql += " ON CONFLICT (" + quoted(primaryKey) + ") DO UPDATE SET " + updates;
  }
  return sql;
}

// Needs at least one present column, or the SET list is empty and the SQL invalid; `update`
// returns before that case. An empty condition updates every row.
std::string updateSql(std::string_view table, std::span<const ColumnInfo> columns, std::span<const Given> given,
                      std::string_view condition, std::size_t offset) {
  std::string sql = "UPDATE " + quoted(table) + " SET ";
  std::size_t count = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (given[i] == Given::absent) continue;
    // With two condition arguments the new values start at ?3. The condition must number its own
    // parameters: SQLite gives a bare ? the number after the largest used so far, and the SET list
    // comes before it.
    sql += (count ? ", " : "") + quoted(columns[i].sql) + " = ?" + std::to_string(offset + count + 1);
    ++count;
  }
  if (!condition.empty()) sql += " WHERE " + std::string(condition);
  return sql;
}

}  // namespace

// The digit of the conflict mode keeps the three insert forms apart from each other and from the
// 'u' of updates. Primary key and columns are not in the key, so on one connection a table name
// must stand for a single declaration.
CachedStatement insertStatement(Connection& connection, std::string_view table, std::string_view primaryKey,
                                std::span<const ColumnInfo> columns, std::span<const Given> given,
                                OnConflict onConflict) {
  const char kind = static_cast<char>('0' + static_cast<int>(onConflict));
  const auto makeSql = [&] { return insertSql(table, primaryKey, columns, given, onConflict); };
  // Counts as if every column were present, so the stack key cannot overflow. For `firms` with 10
  // columns that is 19 bytes. Both branches build the same bytes.
  if (4 + table.size() + given.size() > StackKey::capacity) {
    return connection.cached(shapeKey(kind, table, given, {}), makeSql);
  }
  StackKey key;
  writeShapeKey(key, kind, table, given, {});
  return connection.cached(key.view(), makeSql);
}

CachedStatement updateStatement(Connection& connection, std::string_view table, std::span<const ColumnInfo> columns,
                                std::span<const Given> given, std::string_view condition, std::size_t offset) {
  std::string key = shapeKey('u', table, given, condition);
  // Without the separator, a condition ending in ?1 with offset 12 and one ending in ?11 with
  // offset 2 would both end in ?112 and could share a statement. The offset belongs in the key
  // because it shifts the numbers of the SET parameters.
  key += '\0';
  key += std::to_string(offset);
  return connection.cached(key,
                           [&] { return updateSql(table, columns, given, condition, offset); });
}

// Call it directly after the run, before another write on the connection replaces the count. A
// count of zero, as when Ignore skips a row, leaves the table unmarked.
std::int64_t written(Connection& connection, std::string_view table) {
  const std::int64_t rows = connection.changes();
  if (rows > 0) connection.markChanged(table);
  return rows;
}

nlohmann::ordered_json jsonValue(const std::string& value) { return value; }
nlohmann::ordered_json jsonValue(std::int64_t value) { return value; }
nlohmann::ordered_json jsonValue(bool value) { return value; }
nlohmann::ordered_json jsonValue(core::Moment value) { return core::toMillis(value); }
nlohmann::ordered_json jsonNull() { return nullptr; }
// A default-made JSON value is null, not an object, and `jsonSet` would throw on it.
nlohmann::ordered_json jsonEmptyObject() { return nlohmann::ordered_json::object(); }
void jsonSet(nlohmann::ordered_json& object, std::string_view key, nlohmann::ordered_json value) {
  // A row's keys are its distinct field names: appended without looking for
  // an earlier one (a walk over every key set so far).
  object.get_ref<nlohmann::ordered_json::object_t&>().emplace_back(std::string(key), std::move(value));
}

// The key is not escaped, which suits field names, being C++ identifiers. Keys that come from data
// go through `appendJsonText` instead, as in `appendJsonDump`.
void appendJsonKey(std::string& out, std::string_view key, bool first) {
  if (!first) out += ',';
  out += '"';
  out += key;
  out += "\":";
}

void appendJsonText(std::string& out, const std::string& value) {
  // Printable ASCII other than the quote and the backslash is written as it
  // is; anything else (escapes, UTF-8 and its checks) is left to the library.
  const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
    // Bytes of 0x80 and above fail here whether char is signed (negative, below 0x20) or unsigned
    // (not below 0x7f).
    return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
  });
  if (!plain) {
    // The library throws on invalid UTF-8, before anything of this text reaches `out`.
    out += nlohmann::ordered_json(value).dump();
    return;
  }
  out += '"';
  out += value;
  out += '"';
}

// Recurses into arrays and objects, appending as it goes: if a nested text throws, `out` keeps
// what was written up to then.
void appendJsonDump(std::string& out, const nlohmann::ordered_json& value) {
  using Type = nlohmann::ordered_json::value_t;
  switch (value.type()) {
    case Type::null:
      out += "null";
      return;
    case Type::boolean:
      appendJsonText(out, value.get<bool>());
      return;
    case Type::number_integer:
      appendJsonText(out, value.get<std::int64_t>());
      return;
    // Kept apart from signed numbers because values above the signed 64-bit maximum would come out
    // negative: 18446744073709551615 would be written as -1.
    case Type::number_unsigned: {
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, value.get<std::uint64_t>()).ptr;
      out.append(digits, end);
      return;
    }
    case Type::string:
      appendJsonText(out, value.get_ref<const std::string&>());
      return;
    case Type::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value.get_ref<const nlohmann::ordered_json::array_t&>()) {
        if (!first) out += ',';
        first = false;
        appendJsonDump(out, element);
      }
      out += ']';
      return;
    }
    case Type::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.get_ref<const nlohmann::ordered_json::object_t&>()) {
        if (!first) out += ',';
        first = false;
        appendJsonText(out, key);
        out += ':';
        appendJsonDump(out, member);
      }
      out += '}';
      return;
    }
    default:  // floating point, binary: the library's own forms
      out += value.dump();
      return;
  }
}

void appendJsonText(std::string& out, std::int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion always fits
  // and its error code needs no check.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void appendJsonText(std::string& out, bool value) { out += value ? "true" : "false"; }

void appendJsonText(std::string& out, core::Moment value) { appendJsonText(out, core::toMillis(value)); }

// Lists the columns in declared order, the layout `hasDeclaredLayout` accepts, and leaves the text
// open for further clauses.
std::string selectColumnsSql(std::string_view table, std::span<const ColumnInfo> columns) {
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += quoted(columns[i].sql);
  }
  return sql + " FROM " + quoted(table);
}

// Tells whether result column i is declared column i. Extra columns after the declared ones are
// allowed. The array's address serves as the table's identity, so the array must outlive the
// statement, as the static `Row::columns` does. Only a match is remembered; a mismatch is compared
// anew on each call.
bool hasDeclaredLayout(const Statement& statement, std::span<const ColumnInfo> columns) {
  const void* layout = columns.data();
  if (statement.hasLayout(layout)) return true;
  if (statement.columnCount() < static_cast<int>(columns.size())) return false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (statement.columnName(static_cast<int>(i)) != columns[i].sql) return false;
  }
  statement.markLayout(layout);
  return true;
}

// Prefix `f` and name `id` look for a result column called `f.id`, so a join has to alias its
// columns that way. A missing column throws, so the returned index is never negative.
int resultColumn(const Statement& statement, std::string_view prefix, std::string_view name) {
  const std::string key = prefix.empty() ? std::string(name) : std::string(prefix) + "." + std::string(name);
  const int index = statement.columnIndex(key);
  if (index < 0) throw SqlError(1, "no result column " + key);
  return index;
}

void throwNullInNotNull(std::string_view table, std::string_view column) {
  throw SqlError(1299, "NULL in the not-null column " + std::string(table) + "." + std::string(column));
}

}  // namespace tamvio::data::sql
