#pragma once
// The moves of FIFO costing in the book's own terms: every text (key,
// source, batch, label, date) mapped to a number once, and the processing
// order (date, step, id) as one integer per move, so that the book sorts and
// looks up integers only. The texts stay at hand, shared with the books run
// over the moves, to answer in text.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
  FifoTexts() { returnLabel = others.add("return"); }

  TextIds keys;
  TextIds items;  // the item of each key (the text before the first "|")
  std::vector<std::uint32_t> keyItems;  // by key: its item's number
  TextIds sources;  // sources and the lines undone
  TextIds others;   // labels and batches
  // The dates of the moves numbered last, in text order (a state carried on
  // over several lists of moves answers with the texts, not the dates).
  std::vector<std::string> days;
  std::uint32_t returnLabel = 0;  // "return", the label of goods coming back

  // The key's number, given it (and its item one) when new.
  std::uint32_t key(std::string_view text) { return key(text, TextIds::hashOf(text)); }
  std::uint32_t key(std::string_view text, std::uint32_t hash) {
    const std::uint32_t number = keys.add(text, hash);
    if (number == keyItems.size()) keyItems.push_back(items.add(text.substr(0, text.find('|'))));
    return number;
  }
};

// One move as texts, for numbering it as it is read: the views need live
// only while it is added.
struct MoveText {
  std::string_view id;
  std::string_view item;
  std::optional<std::string_view> firm;  // none: the item's own key
  std::string_view date;
  CostStep step = CostStep::lotIn;
  std::int64_t qtyMilli = 0;
  std::string_view source;
  std::optional<std::string_view> undoOf;
  std::optional<std::int64_t> costPaise;
  std::optional<std::string_view> batchId;
  std::string_view label;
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
  friend class FifoMovesBuilder;

  std::vector<FifoMove> moves_;
  std::vector<std::uint32_t> order_;
  std::shared_ptr<const FifoTexts> texts_;
};

// Moves numbered one at a time as they are read (rows of a query, say),
// without a text copy of each: into new texts, or into texts kept from an
// earlier list, so that numbers stay the same across lists.
class FifoMovesBuilder {
public:
  explicit FifoMovesBuilder(std::shared_ptr<FifoTexts> texts = std::make_shared<FifoTexts>());

  // The move's texts numbered; its id and date kept for ordering.
  FifoMove& add(const MoveText& move);
  std::size_t size() const { return moves_.size(); }
  // Room for `count` more moves whose ids and sources take about
  // `textBytes` each, asked for before a long read: growing the lists as
  // rows come copies them over and over, and each new block of memory is
  // faulted in again.
  void reserve(std::size_t count, std::size_t textBytes);
  std::string_view idOf(std::size_t at) const {
    const std::size_t start = at == 0 ? 0 : idEnds_[at - 1];
    return std::string_view(ids_).substr(start, idEnds_[at] - start);
  }
  // The moves in the order added, ranked and ordered as FifoMoves::of does;
  // the texts' days become those of these moves. The ids stay readable.
  FifoMoves build();

private:
  std::shared_ptr<FifoTexts> texts_;
  std::vector<FifoMove> moves_;
  std::string ids_;
  std::vector<std::size_t> idEnds_;  // where each id ends in ids_
  TextIds dates_;  // numbered as met, renumbered in text order by build
  std::string key_;  // the key being looked up
};

}  // namespace tamvio::domain::costing
