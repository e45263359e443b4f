#pragma once
// The records of FIFO costing: the moves fed to the book, the open cost lots
// and the cost found for what went out. Quantities are thousandths of the
// item's stock unit (moves always positive), costs whole paise, dates
// business-date texts yyyy-MM-dd (which order correctly as text). An absent
// cost is an unknown cost: it spreads to every figure derived from it.
#include <cstdint>
#include <optional>
#include <string>

namespace tamvio::domain::costing {

enum class CostStep : std::uint8_t {
  lotIn,    // an incoming quantity opens a lot
  lotUndo,  // an incoming quantity is taken back out of the lots (a purchase cancelled or returned)
  out,      // an outgoing quantity uses up lots
  outUndo,  // goods that went out come back (a sale cancelled or returned)
};

struct CostMove {
  std::string id;  // the stock movement's id
  std::string key;  // item and firm: FifoBook::firmKey
  std::string date;
  CostStep step = CostStep::lotIn;
  std::int64_t qtyMilli = 0;
  std::string source;  // the document line, or the movement's own id when it has none
  std::optional<std::string> undoOf;  // for a return: the line of the document being returned
  std::optional<std::int64_t> costPaise;  // incoming lots with a known cost only
  std::optional<std::string> batchId;
  std::string label;  // the kind of lot it opens: "purchase", "opening", "return", "adjustment"

  friend bool operator==(const CostMove&, const CostMove&) = default;
};

struct CostLot {
  std::string source;
  std::string label;
  std::string date;
  std::optional<std::string> batchId;
  std::int64_t qtyLeftMilli = 0;
  std::optional<std::int64_t> costLeftPaise;

  // The cost of one whole unit (1000 thousandths), rounded half away from
  // zero; absent when the cost is unknown or no quantity is left.
  std::optional<std::int64_t> unitCostPaise() const;

  friend bool operator==(const CostLot&, const CostLot&) = default;
};

struct OutCost {
  std::int64_t qtyMilli = 0;
  std::int64_t costPaise = 0;
  bool unknown = false;

  friend bool operator==(const OutCost&, const OutCost&) = default;
};

}  // namespace tamvio::domain::costing
