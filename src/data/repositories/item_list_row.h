#pragma once
// Rows of the items list and the stock they show, read apart: the rows
// follow the items and tax rates, the stock totals the movements, so that a
// stock movement reads the totals again and never the rows.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "data/local/tables/items_table.h"

namespace tamvio::data::repositories {

struct ItemListRow {
  // Only the columns a list row and its filters use are read: id, name,
  // unit, base and middle units with their sizes, sale price, track stock,
  // low-stock level, category, brand, barcode, first option and parent.
  local::Item item;
  std::int64_t rateBp = 0;  // 0 without a tax rate
  // A variant whose parent is live; a variant of a binned or missing parent
  // lists like any product.
  bool parentLive = false;

  bool isListedVariant() const { return item.parentItemId.has_value() && parentLive; }

  friend bool operator==(const ItemListRow&, const ItemListRow&) = default;
};

struct StockTotals {
  std::unordered_map<std::string, std::int64_t> own{};       // item id: the sum of its movements
  std::unordered_map<std::string, std::int64_t> variants{};  // parent id: its live variants' sums

  // The item's stock as the lists show it: its own, plus its live variants'
  // when it has a first variant option (thousandths of the stock unit).
  std::int64_t of(const local::Item& item) const {
    const auto mine = own.find(item.id);
    std::int64_t stock = mine == own.end() ? 0 : mine->second;
    if (item.option1) {
      if (const auto theirs = variants.find(item.id); theirs != variants.end()) stock += theirs->second;
    }
    return stock;
  }

  friend bool operator==(const StockTotals&, const StockTotals&) = default;
};

}  // namespace tamvio::data::repositories
