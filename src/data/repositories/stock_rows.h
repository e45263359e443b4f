#pragma once
// The rows of the stock reports: stock and cost per item as of a day, serial
// numbers in stock and batches near expiry. Money in paise, quantities in
// thousandths of the item's stock unit; a cost that cannot be worked out is
// none, never 0.
#include <cstdint>
#include <optional>
#include <string>

namespace tamvio::data::repositories {

// Cost of a quantity at a unit cost (per 1000 thousandths), halves away from zero.
std::int64_t costOfQuantity(std::int64_t qtyMilli, std::int64_t unitCostPaise);

struct StockRow {
  std::string itemId;
  std::string name;
  std::string unit;
  std::int64_t qtyMilli = 0;
  std::optional<std::string> category{};
  std::optional<std::string> brand{};
  std::optional<std::string> parentItemId{};
  std::optional<std::int64_t> lowStockMilli{};
  std::optional<std::int64_t> unitCostPaise{};
  // The cost left in the item's FIFO lots; none when not worked out or when
  // a lot holding stock has no cost.
  std::optional<std::int64_t> stockValuePaise{};

  // Nothing for no stock; else the lots' cost, else quantity x unit cost.
  std::optional<std::int64_t> valuePaise() const;

  friend bool operator==(const StockRow&, const StockRow&) = default;
};

struct SerialRow {
  std::string item;
  std::optional<std::string> modelNo{};
  std::string serial;
  std::int64_t balance = 0;  // times in minus times out
  std::optional<std::string> since{};  // the last day it came in

  friend bool operator==(const SerialRow&, const SerialRow&) = default;
};

struct ExpiringRow {
  std::string item;
  std::string unit;
  std::string batch;
  std::string expiryOn;
  std::int64_t qtyMilli = 0;
  std::optional<std::int64_t> unitCostPaise{};

  std::optional<std::int64_t> valuePaise() const {
    if (!unitCostPaise) return std::nullopt;
    return costOfQuantity(qtyMilli, *unitCostPaise);
  }

  friend bool operator==(const ExpiringRow&, const ExpiringRow&) = default;
};

}  // namespace tamvio::data::repositories
