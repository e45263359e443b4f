#pragma once
// What a table declaration says of each column, and the C++ type of its field.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/moment.h"
#include "data/local/sql/sql_value.h"

namespace tamvio::data::sql {

// Stored forms: TEXT; INTEGER; BOOLEAN as INTEGER 0/1 with a CHECK; TIMESTAMP
// as INTEGER whole seconds since the epoch.
enum class ColumnType { Text, Integer, Boolean, Timestamp };
enum class Nullability { Null, NotNull };
enum class Extra { None, Unique, AutoIncrement };

struct ColumnInfo {
  std::string_view field;           // lowerCamelCase: the row's field, the JSON key, the name in integrity failures
  std::string_view sql;             // snake_case SQL name: also the key of operation payloads
  ColumnType type;
  bool nullable;
  std::string_view defaultLiteral;  // SQL literal filled in by the database; empty when none
  Extra extra;

  constexpr bool requiredOnInsert() const {
    return !nullable && defaultLiteral.empty() && extra != Extra::AutoIncrement;
  }
};

template <ColumnType T> struct BaseType;
template <> struct BaseType<ColumnType::Text> { using type = std::string; };
template <> struct BaseType<ColumnType::Integer> { using type = std::int64_t; };
template <> struct BaseType<ColumnType::Boolean> { using type = bool; };
template <> struct BaseType<ColumnType::Timestamp> { using type = core::Moment; };

template <ColumnType T, Nullability N>
using FieldOf = std::conditional_t<N == Nullability::Null, std::optional<typename BaseType<T>::type>,
                                   typename BaseType<T>::type>;

// snake_case to lowerCamelCase ("owner_device_id" -> "ownerDeviceId", "option_1" -> "option1").
constexpr bool isCamelOf(std::string_view camel, std::string_view snake) {
  std::size_t j = 0;
  bool upper = false;
  for (char c : snake) {
    if (c == '_') {
      upper = true;
      continue;
    }
    const char want = upper && c >= 'a' && c <= 'z' ? char(c - 32) : c;
    upper = false;
    if (j >= camel.size() || camel[j++] != want) return false;
  }
  return j == camel.size();
}

// Field values to bound values and back.
SqlValue toSql(const std::string& value);
SqlValue toSql(std::int64_t value);
SqlValue toSql(bool value);
SqlValue toSql(core::Moment value);  // whole seconds: the fraction is dropped
template <typename T>
SqlValue toSql(const std::optional<T>& value) {
  return value ? toSql(*value) : SqlValue{};
}

// The plain text of a value inside toString (null as "null").
std::string plainText(const std::string& value);
std::string plainText(std::int64_t value);
std::string plainText(bool value);
std::string plainText(core::Moment value);
template <typename T>
std::string plainText(const std::optional<T>& value) {
  return value ? plainText(*value) : "null";
}

}  // namespace tamvio::data::sql
