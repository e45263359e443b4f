#pragma once
// First in, first out costing of stock. Every incoming quantity opens a cost
// lot; every outgoing quantity uses up the oldest lots of its key (item and
// firm) and takes their cost. A sale that finds no lot is a shortfall: goods
// arriving later cover it first at their own price, and what stays uncovered
// is costed at the key's last unit cost when the book closes. The book is
// built in one pass over all moves up to a date and then only read; nothing
// of it is stored.
//
// The run works on numbers only (FifoMoves); texts are mapped once on entry
// and back only when a question is answered.
//
// Every division is a real quotient rounded half away from zero, computed
// exactly in integers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "domain/costing/cost_move.h"
#include "domain/costing/fifo_moves.h"

namespace tamvio::domain::costing {

class FifoBook {
public:
  // The book of the moves, processed by date, then step (lots in, goods back,
  // lots undone, goods out), then id; the list itself is not changed.
  // IntegerOverflow when a cost sum leaves the safe range.
  static FifoBook run(const std::vector<CostMove>& moves);
  // The same over moves already in numbers, by their sortKey.
  static FifoBook run(const FifoMoves& moves);

  // The item id alone without a firm, else item id + "|" + firm id.
  static std::string firmKey(std::string_view itemId, const std::optional<std::string>& firmId);
  // The item of a key: the text before the first "|".
  static std::string itemOf(std::string_view key);

  // The open lots of every firm of the item, keys in the order first added.
  std::vector<CostLot> lotsOf(std::string_view itemId) const;
  // What is left in the item's lots minus its shortfalls (negative when more
  // went out than came in).
  std::int64_t stockMilli(std::string_view itemId) const;
  // The cost left in the item's lots that hold stock; none when any of them
  // has an unknown cost.
  std::optional<std::int64_t> stockValue(std::string_view itemId) const;
  // The unit cost of the next outgoing unit: that of the first lot holding
  // stock with a known cost; else the last unit cost of the key without firm;
  // else the first known one among the item's keys; else none.
  std::optional<std::int64_t> nextUnitCost(std::string_view itemId) const;
  // The cost of what went out under the source; none when nothing went out
  // under it or its cost is unknown.
  std::optional<std::int64_t> outCost(std::string_view source) const;
  // The cost of goods that came back under each return line.
  const std::unordered_map<std::string, OutCost>& returnCosts() const { return returnCosts_; }

private:
  class Runner;

  struct Lot {
    std::uint32_t source = 0;
    std::uint32_t label = 0;
    std::uint32_t day = 0;
    std::uint32_t batch = FifoMove::noBatch;
    std::int64_t qtyLeftMilli = 0;
    std::int64_t costLeftPaise = 0;
    bool costKnown = false;
  };
  struct Shortfall {
    std::uint32_t source = 0;
    std::int64_t qtyMilli = 0;
  };

  // A list used from its front: what is taken off the front stays until it
  // is the larger part of the list.
  template <class T>
  class Queue {
  public:
    T* begin() { return items_.data() + head_; }
    T* end() { return items_.data() + items_.size(); }
    const T* begin() const { return items_.data() + head_; }
    const T* end() const { return items_.data() + items_.size(); }
    bool empty() const { return head_ == items_.size(); }
    T& front() { return items_[head_]; }
    void push_back(const T& item) {
      // Most lists stay short: room for a few at once saves the first regrowths.
      if (items_.capacity() == 0) items_.reserve(4);
      items_.push_back(item);
    }
    void pop_front() {
      ++head_;
      if (head_ == items_.size()) {
        items_.clear();
        head_ = 0;
      } else if (head_ >= 16 && 2 * head_ >= items_.size()) {
        items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
      }
    }
    template <class Predicate>
    void eraseIf(Predicate predicate) {
      items_.erase(std::remove_if(items_.begin() + static_cast<std::ptrdiff_t>(head_), items_.end(), predicate),
                   items_.end());
    }

  private:
    std::vector<T> items_;
    std::size_t head_ = 0;
  };

  struct KeyState {
    Queue<Lot> lots;
    Queue<Shortfall> shortfalls;
    std::optional<std::int64_t> lastUnitCost;
    bool hadLots = false;
    bool hadShortfalls = false;
  };
  // The keys of one item, each list in the order the keys first got a lot
  // or a shortfall. Keys stay even when their lists empty: their order is
  // part of what the book answers.
  struct ItemKeys {
    std::vector<std::uint32_t> lotKeys;
    std::vector<std::uint32_t> shortfallKeys;
  };

  const ItemKeys* itemKeys(std::string_view itemId) const;
  CostLot lotOf(const Lot& lot) const;

  std::shared_ptr<const FifoTexts> texts_;
  std::vector<KeyState> keys_;
  std::vector<OutCost> outCosts_;  // by source
  std::vector<bool> wentOut_;       // by source: whether outCosts_ holds a figure
  std::vector<std::uint32_t> lotKeyOrder_;
  std::vector<std::uint32_t> shortfallKeyOrder_;
  std::unordered_map<std::string_view, ItemKeys> items_;  // views of the texts' keys
  std::unordered_map<std::string, OutCost> returnCosts_;
};

}  // namespace tamvio::domain::costing
