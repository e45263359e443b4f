#pragma once
// The members a BillFacts works out on first use. Private to its sources.
#include <map>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "core/int_math.h"
#include "core/json_fields.h"
#include "data/print/bill_facts.h"

namespace tamvio::data::print {

struct BillFacts::Cache {
  std::optional<domain::products::ProductSettings> product;
  std::optional<std::vector<domain::printing::TableColumn>> columns;
  std::optional<std::vector<std::optional<std::string>>> fieldNames;
  std::optional<std::vector<domain::printing::TableColumn>> printColumns;
  std::optional<std::vector<Line>> goods;
  std::optional<LabelledAmounts> charges;
  std::optional<std::vector<TaxRow>> taxSummary;
  std::map<std::string, bool, std::less<>> show;
  std::map<std::string, bool, std::less<>> hasAny;
  // Line id -> the details text as read and its parsed object.
  std::map<std::string, std::pair<std::string, core::JsonObject>, std::less<>> details;
};

// n / d rounded to the nearest whole number, halves away from zero; none
// when d is 0.
inline std::optional<std::int64_t> roundedQuotient(core::BigInt n, std::int64_t d) {
  if (d == 0) return std::nullopt;
  if (d < 0) return core::IntMath::divHalfAway(-n, -d);
  return core::IntMath::divHalfAway(n, d);
}

// A detail that is a whole number fitting 64 bits, else none.
inline std::optional<std::int64_t> wholeDetail(const core::JsonObject& details, std::string_view key) {
  const auto found = details.find(key);
  if (found == details.end() || !found->is_number_integer()) return std::nullopt;
  if (!core::isInteger(*found)) return std::nullopt;
  return found->get<std::int64_t>();
}

// An additional charge stored as a line of the bill.
inline bool isCharge(const core::JsonObject& details) {
  const auto charge = details.find("charge");
  return charge != details.end() && charge->is_boolean() && charge->get<bool>();
}

}  // namespace tamvio::data::print
