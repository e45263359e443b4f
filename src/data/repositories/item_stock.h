#pragma once
// Rows of the item list and of the transfer list.
#include <cstdint>

#include "data/local/tables/items_table.h"
#include "data/local/tables/stock_transfer_lines_table.h"
#include "data/local/tables/stock_transfers_table.h"

namespace tamvio::data::repositories {

struct ItemStock {
  local::Item item;
  // Thousandths of the stock unit; an item with variant options adds the
  // stock of its live variants to its own.
  std::int64_t stockMilli = 0;
  std::int64_t rateBp = 0;  // 0 without a tax rate

  // A stock-tracked item without variant options at or below its low-stock
  // level, or at nothing or less.
  bool runningLow() const { return runningLow(item, stockMilli); }
  template <typename Row>  // local::Item or the list's lighter row
  static bool runningLow(const Row& item, std::int64_t stockMilli) {
    if (item.option1 || !item.trackStock) return false;
    return stockMilli <= 0 || (item.lowStockMilli && stockMilli <= *item.lowStockMilli);
  }

  friend bool operator==(const ItemStock&, const ItemStock&) = default;
};

struct TransferSummary {
  local::StockTransfer transfer;
  std::int64_t lineCount = 0;

  friend bool operator==(const TransferSummary&, const TransferSummary&) = default;
};

// One line of a transfer as its view shows it.
struct TransferLineRow {
  local::StockTransferLine line;
  std::string itemName;  // empty when the item is gone
  std::string unit;      // empty when the item is gone
  std::optional<std::string> batchNumber{};  // none without a batch, or when it is gone
  std::vector<std::string> serials{};

  friend bool operator==(const TransferLineRow&, const TransferLineRow&) = default;
};

// Where `Queries::categories` looks: a closed choice, never a table name as text.
enum class CategoryOf { items, parties };

}  // namespace tamvio::data::repositories
