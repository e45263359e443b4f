#pragma once
// Reading the values of report rows: texts and integers that may be null.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/repositories/result_row.h"
#include "domain/documents/document_kind.h"

namespace tamvio::data::repositories::report_values {

inline std::optional<std::string> optText(const ResultRow& row, std::string_view column) {
  const sql::SqlValue& value = row[column];
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  return std::nullopt;
}

// Empty for null.
inline std::string text(const ResultRow& row, std::string_view column) {
  return optText(row, column).value_or(std::string());
}

// The document kind of a stored type column; none for null and for a code of no kind.
inline std::optional<domain::documents::DocumentKind> kindAt(const ResultRow& row, std::string_view column = "type") {
  const auto code = optText(row, column);
  return code ? domain::documents::findDocumentKind(*code) : std::nullopt;
}

inline std::optional<std::int64_t> optInt(const ResultRow& row, std::string_view column) {
  const sql::SqlValue& value = row[column];
  if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
  if (std::holds_alternative<std::monostate>(value)) return std::nullopt;
  throw sql::SqlError(20, "the column " + std::string(column) + " holds no integer");
}

}  // namespace tamvio::data::repositories::report_values
