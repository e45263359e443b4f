#pragma once
// SQL expressions the report statements share; every one is our own text
// around a table alias, never a value.
#include <string>
#include <string_view>

namespace tamvio::data::repositories::report_sql {

// A line's quantity in thousandths of the stock unit, halves up.
inline std::string baseQty(std::string_view line) {
  const std::string l(line);
  return "((" + l + ".qty_milli * " + l + ".unit_size_milli + 500) / 1000)";
}

// What an item's stored prices are quoted per, in thousandths of its stock
// unit: the base unit's size when it has a base unit of at least 1, else one
// stock unit. Never 0, so it is safe to divide by.
inline std::string priceBase(std::string_view item) {
  const std::string it(item);
  return "(CASE WHEN " + it + ".base_unit IS NOT NULL AND " + it + ".base_size_milli >= 1 THEN " + it +
         ".base_size_milli ELSE 1000 END)";
}

// A document's number as shown: series prefix, a dash, the number padded to four digits.
inline std::string billNumber(std::string_view series, std::string_view invoice) {
  return std::string(series) + ".prefix || '-' || printf('%04d', " + std::string(invoice) + ".number)";
}

}  // namespace tamvio::data::repositories::report_sql
