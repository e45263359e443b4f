#pragma once
// The cash-up of a counter over a period, and the stock lots of one item.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/repositories/profit_rows.h"

namespace tamvio::data::repositories {

struct CounterClosing {
  std::int64_t billCount = 0;
  std::int64_t salesPaise = 0;
  // Payment mode to paise, in the order read.
  std::vector<std::pair<std::string, std::int64_t>> moneyIn{};
  std::vector<std::pair<std::string, std::int64_t>> moneyOut{};
  std::vector<Total> byUser{};  // count: bills; tax 0

  std::int64_t cashToHandOverPaise() const {
    const auto cash = [](const std::vector<std::pair<std::string, std::int64_t>>& modes) {
      for (const auto& [mode, paise] : modes) {
        if (mode == "cash") return paise;
      }
      return std::int64_t{0};
    };
    return cash(moneyIn) - cash(moneyOut);
  }

  friend bool operator==(const CounterClosing&, const CounterClosing&) = default;
};

// One FIFO lot with stock left.
struct LotRow {
  std::string lotKind;  // "purchase", "opening", "adjustment" or "return"
  std::string date;
  std::optional<std::string> number{};  // of the bill whose line brought it in
  std::optional<std::string> party{};   // that bill's party, empty without one
  std::optional<std::string> billDate{};
  std::optional<std::string> batchNumber{};
  std::int64_t qtyMilli = 0;
  std::optional<std::int64_t> costPaise{};

  friend bool operator==(const LotRow&, const LotRow&) = default;
};

}  // namespace tamvio::data::repositories
