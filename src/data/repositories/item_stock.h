#pragma once
// Rows of the item list and of the transfer list.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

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

// A list of item rows shared between the lists that hold them: a list made
// from another with a few rows changed copies pointers, never the rows (a
// row is large: every column of the item). Iterated as rows.
class ItemStockList {
public:
  using Row = std::shared_ptr<const ItemStock>;

  class const_iterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = ItemStock;
    using difference_type = std::ptrdiff_t;
    using pointer = const ItemStock*;
    using reference = const ItemStock&;

    const_iterator() = default;
    explicit const_iterator(std::vector<Row>::const_iterator at) : at_(at) {}
    reference operator*() const { return **at_; }
    pointer operator->() const { return at_->get(); }
    reference operator[](difference_type n) const { return *at_[n]; }
    const_iterator& operator++() { ++at_; return *this; }
    const_iterator operator++(int) { return const_iterator(at_++); }
    const_iterator& operator--() { --at_; return *this; }
    const_iterator operator--(int) { return const_iterator(at_--); }
    const_iterator& operator+=(difference_type n) { at_ += n; return *this; }
    const_iterator& operator-=(difference_type n) { at_ -= n; return *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.at_ - b.at_; }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;
    friend auto operator<=>(const const_iterator&, const const_iterator&) = default;

  private:
    std::vector<Row>::const_iterator at_;
  };

  ItemStockList() = default;
  explicit ItemStockList(std::vector<Row> rows) : rows_(std::move(rows)) {}
  // A list of its own rows, for a one-off list.
  explicit ItemStockList(std::vector<ItemStock> rows) {
    rows_.reserve(rows.size());
    for (ItemStock& row : rows) rows_.push_back(std::make_shared<const ItemStock>(std::move(row)));
  }

  const_iterator begin() const { return const_iterator(rows_.begin()); }
  const_iterator end() const { return const_iterator(rows_.end()); }
  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  const ItemStock& operator[](std::size_t at) const { return *rows_[at]; }
  const std::vector<Row>& rows() const { return rows_; }

  friend bool operator==(const ItemStockList& a, const ItemStockList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

private:
  std::vector<Row> rows_;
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

// Where `ItemReads::categories` looks: a closed choice, never a table name as text.
enum class CategoryOf { items, parties };

}  // namespace tamvio::data::repositories
