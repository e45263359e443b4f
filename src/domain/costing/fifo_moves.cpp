#include "domain/costing/fifo_moves.h"

#include <algorithm>
#include <numeric>

#include "domain/costing/keyed_order.h"

namespace tamvio::domain::costing {

FifoMoves FifoMoves::of(const std::vector<CostMove>& moves) {
  auto texts = std::make_shared<FifoTexts>();
  std::size_t sourceBytes = 0;
  for (const CostMove& move : moves) sourceBytes += move.source.size() + (move.undoOf ? move.undoOf->size() : 0);
  texts->sources.reserve(moves.size(), sourceBytes);
  texts->returnLabel = texts->others.add("return");
  TextIds dates;  // numbered as met, renumbered in text order below

  // The texts in the order given, which is the order they lie in memory.
  FifoMoves result;
  result.moves_.resize(moves.size());
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const CostMove& move = moves[i];
    FifoMove& m = result.moves_[i];
    m.day = dates.add(move.date);
    m.step = move.step;
    m.key = texts->keys.add(move.key);
    m.source = texts->sources.add(move.source);
    m.undoOf = move.undoOf ? texts->sources.add(*move.undoOf) : m.source;
    if (move.batchId) m.batch = texts->others.add(*move.batchId);
    m.label = texts->others.add(move.label);
    m.costKnown = move.costPaise.has_value();
    m.qtyMilli = move.qtyMilli;
    m.costPaise = move.costPaise.value_or(0);
  }

  std::vector<std::uint32_t> byText(dates.size());
  std::iota(byText.begin(), byText.end(), 0u);
  std::sort(byText.begin(), byText.end(), [&](std::uint32_t a, std::uint32_t b) { return dates[a] < dates[b]; });
  std::vector<std::uint32_t> dayOf(dates.size());
  texts->days.reserve(dates.size());
  for (std::uint32_t day = 0; day < byText.size(); ++day) {
    dayOf[byText[day]] = day;
    texts->days.emplace_back(dates[byText[day]]);
  }
  for (FifoMove& m : result.moves_) m.day = dayOf[m.day];

  // The id text only orders moves of one date and step: sort by those, then
  // each short run by id text. The runs meet the moves out of their order,
  // so each move and its id text are asked for a little ahead.
  std::vector<KeyedIndex> order(moves.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = KeyedIndex{result.moves_[i].sortKey() >> 32, i};
  sortByKey(order);
  constexpr std::size_t ahead = 32;
  std::size_t asked = 0;
  const auto ask = [&](std::size_t end) {
    for (; asked < std::min(end, order.size()); ++asked) {
      if (asked >= ahead / 2) __builtin_prefetch(moves[order[asked - ahead / 2].at].id.data());
      __builtin_prefetch(&moves[order[asked].at]);
      __builtin_prefetch(&result.moves_[order[asked].at], 1);
    }
  };
  for (std::size_t run = 0; run < order.size();) {
    std::size_t end = run + 1;
    while (end < order.size() && order[end].key == order[run].key) ++end;
    ask(end + ahead);
    if (end - run > 1) {
      std::sort(order.begin() + static_cast<std::ptrdiff_t>(run), order.begin() + static_cast<std::ptrdiff_t>(end),
                [&](const KeyedIndex& a, const KeyedIndex& b) { return moves[a.at].id < moves[b.at].id; });
    }
    for (; run < end; ++run) result.moves_[order[run].at].id = static_cast<std::uint32_t>(run);
  }

  result.texts_ = std::move(texts);
  return result;
}

}  // namespace tamvio::domain::costing
