#pragma once
// One label to print: a price sticker (item name, price, MRP, barcode) or,
// when it has text lines (even none), a designed label (a heading, a
// barcode and free lines). Money is whole paise.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamvio::data::labels {

struct Sticker {
  std::string name;                         // the item's name
  std::int64_t pricePaise = 0;              // its sale price
  std::optional<std::string> barcode = {};  // printed as bars; empty or none prints no bars
  std::optional<std::int64_t> mrpPaise = {};
  std::optional<std::string> header = {};              // of a designed label
  std::optional<std::vector<std::string>> lines = {};  // set: a designed label

  bool designed() const { return lines.has_value(); }
};

}  // namespace tamvio::data::labels
