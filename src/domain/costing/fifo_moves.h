#pragma once
// The moves of FIFO costing in the book's own terms: every text (key,
// source, batch, label, date) mapped to a number once, and the processing
// order (date, step, id) as one integer per move, so that the book sorts and
// looks up integers only. The texts stay at hand, shared with the books run
// over the moves, to answer in text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/costing/cost_move.h"
#include "domain/costing/text_ids.h"

namespace tamvio::domain::costing {

// Goods come in before they come back, lots are undone after that, and sales
// are costed last, so on one day a purchase always precedes a sale.
constexpr std::uint32_t stepRank(CostStep step) {
  switch (step) {
    case CostStep::lotIn: return 0;
    case CostStep::outUndo: return 1;
    case CostStep::lotUndo: return 2;
    case CostStep::out: return 3;
  }
  return 3;
}

struct FifoTexts {
  TextIds keys;
  TextIds sources;  // sources and the lines undone
  TextIds others;   // labels and batches
  std::vector<std::string> days;  // the dates, in text order
  std::uint32_t returnLabel = 0;  // "return", the label of goods coming back
};

struct FifoMove {
  static constexpr std::uint32_t noBatch = UINT32_MAX;

  std::uint32_t day = 0;  // the date's place in FifoTexts::days; below 2^30
  std::uint32_t id = 0;   // orders the moves of one date and step
  std::uint32_t key = 0;
  std::uint32_t source = 0;
  std::uint32_t undoOf = 0;  // the line undone; the source itself when the move names none
  std::uint32_t batch = noBatch;
  std::uint32_t label = 0;
  CostStep step = CostStep::lotIn;
  bool costKnown = false;
  std::int64_t qtyMilli = 0;
  std::int64_t costPaise = 0;

  // Date, then step, then id, as one integer.
  std::uint64_t sortKey() const {
    return (std::uint64_t{day} << 34) | (std::uint64_t{stepRank(step)} << 32) | id;
  }
};

class FifoMoves {
public:
  // The text moves, in the same order, their ids numbered so that sortKey
  // orders them exactly as date, step and id text would: each id is the
  // move's place in that order.
  static FifoMoves of(const std::vector<CostMove>& moves);

  const std::vector<FifoMove>& moves() const { return moves_; }
  const std::shared_ptr<const FifoTexts>& texts() const { return texts_; }
  // The indices of the moves by sortKey: found while numbering them, so
  // that the book need not sort again.
  const std::vector<std::uint32_t>& order() const { return order_; }

private:
  std::vector<FifoMove> moves_;
  std::vector<std::uint32_t> order_;
  std::shared_ptr<const FifoTexts> texts_;
};

}  // namespace tamvio::domain::costing
