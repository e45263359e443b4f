#pragma once
// Rows of the items list and the stock they show, read apart: the rows
// follow the items and tax rates, the stock totals the movements, so that a
// stock movement reads the totals again and never the rows.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/local/tables/items_table.h"

namespace tamvio::data::repositories {

// The columns of an item that a list row and its filters use, named as in
// `local::Item`; a tenth of its size, as 10^5 of them are read per search.
struct ItemListFields {
  std::string id;
  std::string name;
  std::string unit;
  std::optional<std::string> baseUnit;
  std::optional<std::int64_t> baseSizeMilli;
  std::optional<std::string> midUnit;
  std::optional<std::int64_t> midSizeMilli;
  std::int64_t salePricePaise = 0;
  bool trackStock = false;
  std::optional<std::int64_t> lowStockMilli;
  std::optional<std::string> category;
  std::optional<std::string> brand;
  std::optional<std::string> barcode;
  std::optional<std::string> option1;
  std::optional<std::string> parentItemId;

  // An item row holding these columns (the rest defaulted), for the rules
  // that take one.
  local::Item asItem() const {
    local::Item item;
    item.id = id;
    item.name = name;
    item.unit = unit;
    item.baseUnit = baseUnit;
    item.baseSizeMilli = baseSizeMilli;
    item.midUnit = midUnit;
    item.midSizeMilli = midSizeMilli;
    item.salePricePaise = salePricePaise;
    item.trackStock = trackStock;
    item.lowStockMilli = lowStockMilli;
    item.category = category;
    item.brand = brand;
    item.barcode = barcode;
    item.option1 = option1;
    item.parentItemId = parentItemId;
    return item;
  }

  friend bool operator==(const ItemListFields&, const ItemListFields&) = default;
};

struct ItemListRow {
  ItemListFields item;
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
  // The items whose figure may have moved since the last read of the same
  // live view (a moved variant's parent too), so that a list redraws those
  // rows alone; none: any may have (the first read, or one after a rework).
  std::optional<std::vector<std::string>> moved{};
  // The sums of the items not in `own`, shared between the reads of one live
  // view so that a read after a few movements copies only the items they
  // moved; none: `own` holds every item.
  std::shared_ptr<const std::unordered_map<std::string, std::int64_t>> base{};

  // The sum of the item's movements, or none when it has none kept.
  const std::int64_t* ownSum(const std::string& id) const {
    if (const auto mine = own.find(id); mine != own.end()) return &mine->second;
    if (base) {
      if (const auto kept = base->find(id); kept != base->end()) return &kept->second;
    }
    return nullptr;
  }

  // The item's stock as the lists show it: its own, plus its live variants'
  // when it has a first variant option (thousandths of the stock unit).
  template <typename Row>  // local::Item or ItemListFields
  std::int64_t of(const Row& item) const {
    const std::int64_t* mine = ownSum(item.id);
    std::int64_t stock = mine == nullptr ? 0 : *mine;
    if (item.option1) {
      if (const auto theirs = variants.find(item.id); theirs != variants.end()) stock += theirs->second;
    }
    return stock;
  }

  friend bool operator==(const StockTotals&, const StockTotals&) = default;
};

}  // namespace tamvio::data::repositories
