#pragma once
// One batch of an item as the batch query lists it, with its stock: the sum
// of the batch's stock movements in thousandths of the item's unit, which may
// be zero or negative. Dates are "yyyy-MM-dd" texts and compare as text.
#include <cstdint>
#include <optional>
#include <string>

namespace tamvio::domain::batches {

struct BatchStock {
  std::string id;
  std::string number;
  std::optional<std::string> expiryOn;
  std::int64_t stockMilli = 0;
  std::optional<std::int64_t> mrpPaise;
  std::optional<std::string> mfgOn;

  friend bool operator==(const BatchStock&, const BatchStock&) = default;
};

}  // namespace tamvio::domain::batches
