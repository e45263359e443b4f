#include "domain/costing/fifo_moves.h"

#include <algorithm>
#include <numeric>

namespace tamvio::domain::costing {

FifoMoves FifoMoves::of(const std::vector<CostMove>& moves) {
  auto texts = std::make_shared<FifoTexts>();
  std::size_t sourceBytes = 0;
  for (const CostMove& move : moves) sourceBytes += move.source.size() + (move.undoOf ? move.undoOf->size() : 0);
  texts->sources.reserve(moves.size(), sourceBytes);
  texts->returnLabel = texts->others.add("return");
  TextIds dates;  // numbered as met, renumbered in text order below

  FifoMoves result;
  result.moves_.resize(moves.size());
  for (std::size_t i = 0; i < moves.size(); ++i) {
    result.moves_[i].day = dates.add(moves[i].date);
    result.moves_[i].step = moves[i].step;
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

  // The id text only orders moves of one date and step: sort by those as an
  // integer (the move's index below it), then each short run by id text.
  std::vector<std::uint64_t> order(moves.size());
  for (std::size_t i = 0; i < moves.size(); ++i) order[i] = (result.moves_[i].sortKey() & ~0xFFFFFFFFull) | i;
  std::sort(order.begin(), order.end());
  const auto indexOf = [](std::uint64_t entry) { return static_cast<std::uint32_t>(entry); };
  for (auto run = order.begin(); run != order.end();) {
    const std::uint64_t group = *run >> 32;
    const auto end = std::find_if(run, order.end(), [&](std::uint64_t entry) { return entry >> 32 != group; });
    if (end - run > 1) {
      std::sort(run, end, [&](std::uint64_t a, std::uint64_t b) { return moves[indexOf(a)].id < moves[indexOf(b)].id; });
    }
    run = end;
  }

  // Texts are numbered in processing order, so that the book meets the
  // numbers of what it keeps per source nearly in turn.
  for (std::size_t at = 0; at < order.size(); ++at) {
    const CostMove& move = moves[indexOf(order[at])];
    FifoMove& m = result.moves_[indexOf(order[at])];
    m.id = static_cast<std::uint32_t>(at);
    m.key = texts->keys.add(move.key);
    m.source = texts->sources.add(move.source);
    m.undoOf = move.undoOf ? texts->sources.add(*move.undoOf) : m.source;
    if (move.batchId) m.batch = texts->others.add(*move.batchId);
    m.label = texts->others.add(move.label);
    m.costKnown = move.costPaise.has_value();
    m.qtyMilli = move.qtyMilli;
    m.costPaise = move.costPaise.value_or(0);
  }

  result.texts_ = std::move(texts);
  return result;
}

}  // namespace tamvio::domain::costing
