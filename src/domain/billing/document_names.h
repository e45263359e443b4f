#pragma once
// A business's own headings for its documents (under "doc_names" of the
// transaction settings) and its choice to head a sale without tax as a bill
// of supply ("bill_of_supply_no_tax"). Headings are stored trimmed, never
// blank, at most 40 characters, and only for the eleven kinds below.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_object.h"

namespace tamvio::domain::billing {

struct DocumentNames {
  static constexpr std::size_t maxLength = 40;  // characters, not bytes

  // The kinds that can carry their own heading, in stored order.
  static const std::vector<std::string_view>& kinds();

  // Kind to custom heading (trimmed; blank or non-text values and unknown
  // kinds left out). Raises the JSON parser's error for text that is not JSON.
  static std::map<std::string, std::string, std::less<>> parse(std::optional<std::string_view> settingsText);
  static std::string title(std::optional<std::string_view> settingsText, std::string_view kind,
                           std::string_view defaultHeading);
  // On only when stored exactly true.
  static bool billOfSupplyNoTax(std::optional<std::string_view> settingsText);
  // The "doc_names" object to store, kinds in the order of `kinds`.
  static core::JsonObject toSettings(const std::map<std::string, std::string, std::less<>>& typed);
};

}  // namespace tamvio::domain::billing
