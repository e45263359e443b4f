#pragma once
// One repeat-bill schedule as listed.
#include <cstdint>
#include <optional>
#include <string>

#include "data/local/tables/repeat_bills_table.h"

namespace tamvio::data::repositories {

struct RepeatBillRow {
  local::RepeatBill repeatBill;
  std::string partyName;
  std::optional<std::string> lastMade;
  // The smallest "INV-" prefix of the device that makes the schedule's bills.
  std::optional<std::string> makerPrefix;
  std::int64_t made = 0;

  friend bool operator==(const RepeatBillRow&, const RepeatBillRow&) = default;
};

}  // namespace tamvio::data::repositories
