#pragma once
// Values that cross between our code and SQLite. The books hold no floating
// point and no byte strings, so a bound value is NULL, a 64-bit integer or a
// text.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tamvio::data::sql {

using SqlValue = std::variant<std::monostate, std::int64_t, std::string>;

// Column name -> value, in declared column order: what an insert or update writes.
using ColumnMap = std::vector<std::pair<std::string_view, SqlValue>>;

// A member of a partial row: absent (not written at all) or present with a
// value; for a nullable column the present value may itself be null.
template <typename T>
class Value {
public:
  Value() = default;
  Value(T value) : value_(std::move(value)) {}  // NOLINT: present values convert implicitly

  static Value absent() { return Value(); }

  bool present() const { return value_.has_value(); }
  const T& value() const { return *value_; }

  friend bool operator==(const Value&, const Value&) = default;

private:
  std::optional<T> value_;
};

}  // namespace tamvio::data::sql
