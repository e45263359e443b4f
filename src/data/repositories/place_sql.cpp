#include "data/repositories/place_sql.h"

#include <algorithm>
#include <array>

#include "core/regex.h"
#include "core/text.h"
#include "core/uuid.h"

namespace tamvio::data::repositories {

namespace {

constexpr std::string_view firstFirmPrefix = "firm1:";
constexpr std::string_view firmPrefix = "firm:";

// Words that may follow a narrowed table where an alias would stand: they
// stay in place and the table's own name becomes the alias.
constexpr std::array<std::string_view, 9> keywordsAfterTable{"WHERE", "GROUP", "ORDER", "LEFT", "JOIN",
                                                             "INNER", "ON",    "LIMIT", "UNION"};

bool isKeywordAfterTable(std::string_view word) {
  const std::string upper = core::upperCase(core::trim(word));
  for (std::string_view keyword : keywordsAfterTable) {
    if (upper == keyword) return true;
  }
  return false;
}

// Only a canonical UUID in lower case is ever written into SQL text; the check
// covers the whole text, so nothing can follow the id.
bool isFirmId(std::string_view id) {
  if (!core::isCanonicalUuid(id)) return false;
  for (char c : id) {
    if (c >= 'A' && c <= 'Z') return false;
  }
  return true;
}

std::size_t offsetIn(std::string_view text, std::string_view part) {
  return static_cast<std::size_t>(part.data() - text.data());
}

}  // namespace

PlaceCondition placeSql(std::string_view place, std::string_view alias) {
  const std::string p = alias.empty() ? std::string() : std::string(alias) + ".";
  if (place.empty()) return {p + "godown_id IS NULL", std::nullopt};
  if (place.starts_with(firstFirmPrefix)) {
    return {"(" + p + "firm_id = ? OR " + p + "firm_id IS NULL)", std::string(place.substr(firstFirmPrefix.size()))};
  }
  if (place.starts_with(firmPrefix)) return {p + "firm_id = ?", std::string(place.substr(firmPrefix.size()))};
  return {p + "godown_id = ?", std::string(place)};
}

std::string scopedTo(std::string_view sql, const std::optional<std::string>& place) {
  if (!place) return std::string(sql);
  return scopedTo(sql, std::vector<std::string>{*place});
}

std::string scopedTo(std::string_view sql, const std::vector<std::string>& places) {
  if (places.empty()) return std::string(sql);
  // Each id is checked to be a canonical UUID before it is spliced in.
  std::string filter;
  for (const std::string& place : places) {
    const bool firmKey = place.starts_with(firstFirmPrefix) || place.starts_with(firmPrefix);
    const PlaceCondition where = placeSql(place);
    if (!firmKey || !where.id || !isFirmId(*where.id)) throw NotAFirm(place);
    if (places.size() > 1) filter += filter.empty() ? "(" : " OR (";
    for (char c : where.condition) {
      if (c == '?') {
        filter += "'" + *where.id + "'";
      } else {
        filter += c;
      }
    }
    if (places.size() > 1) filter += ")";
  }

  static const core::Regex table(
      R"(\b(FROM|JOIN)\s+(invoices|ledger_entries|stock_movements|payments|expenses)\b(\s+\w+)?)");
  std::string out;
  std::size_t position = 0;
  // Each search starts right after a table name or its alias, where a word
  // has just ended, so a match at the start of the rest is never mid-word.
  while (position <= sql.size()) {
    const auto groups = table.match(sql.substr(position));
    if (!groups) break;
    const std::string_view whole = *(*groups)[0];
    const std::string_view keyword = *(*groups)[1];
    const std::string_view name = *(*groups)[2];
    const std::optional<std::string_view> after = (*groups)[3];
    out += sql.substr(position, offsetIn(sql, whole) - position);
    out += std::string(keyword) + " (SELECT rowid, * FROM " + std::string(name) + " WHERE " + filter + ") ";
    if (after && !isKeywordAfterTable(*after)) {
      out += core::trim(*after);  // the table's own alias stays
      position = offsetIn(sql, *after) + after->size();
    } else {
      // The table name becomes the alias. A keyword after it is left in the
      // rest, so that a JOIN it begins is narrowed too.
      out += name;
      position = offsetIn(sql, name) + name.size();
    }
  }
  out += sql.substr(std::min(position, sql.size()));
  return out;
}

}  // namespace tamvio::data::repositories
