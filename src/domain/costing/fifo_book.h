#pragma once
// First in, first out costing of stock. Every incoming quantity opens a cost
// lot; every outgoing quantity uses up the oldest lots of its key (item and
// firm) and takes their cost. A sale that finds no lot is a shortfall: goods
// arriving later cover it first at their own price, and what stays uncovered
// is costed at the key's last unit cost when the book closes. The book is
// built in one pass over all moves up to a date and then only read; nothing
// of it is stored.
//
// The run works on numbers only (FifoMoves, FifoState); texts are mapped
// once on entry and back only when a question is answered.
//
// Every division is a real quotient rounded half away from zero, computed
// exactly in integers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "domain/costing/cost_move.h"
#include "domain/costing/fifo_moves.h"
#include "domain/costing/fifo_state.h"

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
  // The cost per unit of what is left of the item (every firm's lots); the
  // next unit cost when nothing is left; none when a lot holding stock has
  // no cost.
  std::optional<std::int64_t> unitCostOfStock(std::string_view itemId) const;
  // The cost of what went out under the source; none when nothing went out
  // under it or its cost is unknown.
  std::optional<std::int64_t> outCost(std::string_view source) const;
  // The cost of goods that came back under each return line.
  const std::unordered_map<std::string, OutCost>& returnCosts() const { return returnCosts_; }

private:
  FifoBook(std::shared_ptr<const FifoTexts> texts, FifoState state)
      : texts_(std::move(texts)), state_(std::move(state)) {}

  std::optional<std::uint32_t> itemNumber(std::string_view itemId) const;
  CostLot lotOf(const FifoState::Lot& lot) const;

  std::shared_ptr<const FifoTexts> texts_;
  FifoState state_;
  std::unordered_map<std::string, OutCost> returnCosts_;
};

}  // namespace tamvio::domain::costing
