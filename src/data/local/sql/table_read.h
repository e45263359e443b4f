#pragma once
// Reading result rows into row structs (included by table.h).
#include <string>

#include "data/local/sql/table.h"

namespace tamvio::data::sql {

// Finds a column of a result row by name, or throws.
int resultColumn(const Statement& statement, std::string_view prefix, std::string_view name);
[[noreturn]] void throwNullInNotNull(std::string_view table, std::string_view column);

inline void readValue(const Statement& s, int i, std::string& out) { out = s.text(i); }
inline void readValue(const Statement& s, int i, std::int64_t& out) { out = s.integer(i); }
inline void readValue(const Statement& s, int i, bool& out) { out = s.integer(i) != 0; }
inline void readValue(const Statement& s, int i, core::Moment& out) { out = core::fromSeconds(s.integer(i)); }

template <typename Row>
Row mapRow(const Statement& statement, std::string_view prefix) {
  Row row;
  Row::forEachField(row, [&](const ColumnInfo& column, auto& field) {
    const int index = resultColumn(statement, prefix, column.sql);
    if constexpr (requires { field.reset(); }) {
      if (statement.isNull(index)) {
        field.reset();
      } else {
        readValue(statement, index, field.emplace());
      }
    } else {
      if (statement.isNull(index)) throwNullInNotNull(Row::tableName, column.sql);
      readValue(statement, index, field);
    }
  });
  return row;
}

}  // namespace tamvio::data::sql
