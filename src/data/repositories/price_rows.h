#pragma once
// Rows of the price views. A price map goes from item id to the price in
// paise and whether it includes tax.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "data/local/tables/parties_table.h"

namespace tamvio::data::repositories {

struct RecentPrice {
  std::string number;
  std::string billDate;
  std::string unit;
  std::int64_t unitSizeMilli = 0;
  std::int64_t unitPricePaise = 0;
  bool priceIncludesTax = false;

  friend bool operator==(const RecentPrice&, const RecentPrice&) = default;
};

// A price a party had (last billed) or has (special) for an item in one unit.
struct LastPrice {
  std::string itemId;
  std::string itemName;
  std::string unit;
  std::int64_t unitSizeMilli = 0;
  std::int64_t unitPricePaise = 0;
  bool priceIncludesTax = false;
  std::string billDate;               // empty for a special price
  std::optional<std::string> source;  // party or price list name of a special price
  bool own = false;                   // the party's own special price

  friend bool operator==(const LastPrice&, const LastPrice&) = default;
};

struct PriceEntry {
  std::int64_t pricePaise = 0;
  bool includesTax = false;

  friend bool operator==(const PriceEntry&, const PriceEntry&) = default;
};
using PriceMap = std::map<std::string, PriceEntry>;

struct PartyItemPrice {
  local::Party party;
  std::int64_t pricePaise = 0;
  bool includesTax = false;

  friend bool operator==(const PartyItemPrice&, const PartyItemPrice&) = default;
};

}  // namespace tamvio::data::repositories
