#include "domain/costing/fifo_moves.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <optional>
#include <utility>

namespace tamvio::domain::costing {

namespace {

// Sorts by the upper 32 bits, stably: by radix, 11 bits a pass from the
// lowest, skipping the bits every value shares.
void sortByUpperHalf(std::vector<std::uint64_t>& values) {
  if (values.empty()) return;
  std::uint64_t varying = 0;
  for (const std::uint64_t value : values) varying |= value ^ values.front();
  varying &= ~std::uint64_t{0xFFFFFFFF};
  constexpr int digitBits = 11;
  constexpr std::uint64_t digitMask = (std::uint64_t{1} << digitBits) - 1;
  std::vector<std::uint64_t> sorted(varying != 0 ? values.size() : 0);
  std::vector<std::uint32_t> starts(digitMask + 1);
  while (varying != 0) {
    const int shift = std::countr_zero(varying);
    varying &= ~(digitMask << shift);
    std::fill(starts.begin(), starts.end(), 0u);
    for (const std::uint64_t value : values) ++starts[(value >> shift) & digitMask];
    std::uint32_t at = 0;
    for (std::uint32_t& start : starts) at += std::exchange(start, at);
    for (const std::uint64_t value : values) sorted[starts[(value >> shift) & digitMask]++] = value;
    values.swap(sorted);
  }
}

// Renumbers the moves' days (numbered as met in `dates`) in text order, and
// makes those dates the texts' days.
void numberDaysInTextOrder(const TextIds& dates, FifoTexts& texts, std::vector<FifoMove>& moves) {
  std::vector<std::uint32_t> byText(dates.size());
  std::iota(byText.begin(), byText.end(), 0u);
  std::sort(byText.begin(), byText.end(), [&](std::uint32_t a, std::uint32_t b) { return dates[a] < dates[b]; });
  std::vector<std::uint32_t> dayOf(dates.size());
  texts.days.clear();
  texts.days.reserve(dates.size());
  for (std::uint32_t day = 0; day < byText.size(); ++day) {
    dayOf[byText[day]] = day;
    texts.days.emplace_back(dates[byText[day]]);
  }
  for (FifoMove& m : moves) m.day = dayOf[m.day];
}

// The id text only orders moves of one date and step: sort by those as an
// integer (the move's index below it), then each short run by id text; each
// move's id becomes its place in that order. `ask(i)` is told, a little
// ahead, of each index the runs will meet (they meet the moves out of their
// order), for a caller to ask for its id text.
template <class IdOf, class Ask>
std::vector<std::uint32_t> rankByDateStepAndId(std::vector<FifoMove>& moves, IdOf idOf, Ask ask) {
  const std::size_t count = moves.size();
  constexpr std::size_t ahead = 8;
  std::vector<std::uint64_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = (moves[i].sortKey() & ~0xFFFFFFFFull) | i;
  sortByUpperHalf(order);
  const auto indexOf = [](std::uint64_t entry) { return static_cast<std::uint32_t>(entry); };
  std::size_t asked = 0;
  const auto askUpTo = [&](std::size_t end) {
    for (; asked < std::min(end, count); ++asked) {
      ask(indexOf(order[asked]), asked >= 2 * ahead ? std::optional(indexOf(order[asked - 2 * ahead])) : std::nullopt);
      __builtin_prefetch(&moves[indexOf(order[asked])], 1);
    }
  };
  std::vector<std::uint32_t> ranked(count);
  for (std::size_t run = 0; run < count;) {
    const std::uint64_t group = order[run] >> 32;
    std::size_t end = run + 1;
    while (end < count && order[end] >> 32 == group) ++end;
    askUpTo(end + 4 * ahead);
    if (end - run > 1) {
      std::sort(order.begin() + static_cast<std::ptrdiff_t>(run), order.begin() + static_cast<std::ptrdiff_t>(end),
                [&](std::uint64_t a, std::uint64_t b) { return idOf(indexOf(a)) < idOf(indexOf(b)); });
    }
    for (; run < end; ++run) {
      moves[indexOf(order[run])].id = static_cast<std::uint32_t>(run);
      ranked[run] = indexOf(order[run]);
    }
  }
  return ranked;
}

}  // namespace

FifoMoves FifoMoves::of(const std::vector<CostMove>& moves) {
  const std::size_t count = moves.size();
  auto texts = std::make_shared<FifoTexts>();
  std::size_t sourceBytes = 0;
  for (const CostMove& move : moves) sourceBytes += move.source.size() + (move.undoOf ? move.undoOf->size() : 0);
  texts->sources.reserve(count, sourceBytes);
  TextIds dates;  // numbered as met, renumbered in text order below

  // The moves in the order given, which is the order they lie in memory; but
  // their texts lie elsewhere, and each new source lands anywhere in its
  // table. So the texts of a move are asked for well ahead, and the slot of
  // its source, its hash taken, a little ahead.
  FifoMoves result;
  result.moves_.resize(count);
  constexpr std::size_t ahead = 8;
  std::array<std::uint32_t, ahead> sourceHashes{};
  for (std::size_t i = 0; i < std::min(ahead, count); ++i) sourceHashes[i] = TextIds::hashOf(moves[i].source);
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 2 * ahead < count) {
      __builtin_prefetch(moves[i + 2 * ahead].key.data());
      __builtin_prefetch(moves[i + 2 * ahead].source.data());
    }
    const std::uint32_t sourceHash = sourceHashes[i % ahead];
    if (i + ahead < count) {
      sourceHashes[i % ahead] = TextIds::hashOf(moves[i + ahead].source);
      __builtin_prefetch(texts->sources.firstSlot(sourceHashes[i % ahead]));
    }
    const CostMove& move = moves[i];
    FifoMove& m = result.moves_[i];
    m.day = dates.add(move.date);
    m.step = move.step;
    m.key = texts->key(move.key);
    m.source = texts->sources.add(move.source, sourceHash);
    m.undoOf = move.undoOf ? texts->sources.add(*move.undoOf) : m.source;
    if (move.batchId) m.batch = texts->others.add(*move.batchId);
    m.label = texts->others.add(move.label);
    m.costKnown = move.costPaise.has_value();
    m.qtyMilli = move.qtyMilli;
    m.costPaise = move.costPaise.value_or(0);
  }
  numberDaysInTextOrder(dates, *texts, result.moves_);
  result.order_ = rankByDateStepAndId(
      result.moves_, [&](std::uint32_t at) -> std::string_view { return moves[at].id; },
      [&](std::uint32_t at, std::optional<std::uint32_t> earlier) {
        if (earlier) __builtin_prefetch(moves[*earlier].id.data());
        __builtin_prefetch(&moves[at].id);
      });
  result.texts_ = std::move(texts);
  return result;
}

FifoMovesBuilder::FifoMovesBuilder(std::shared_ptr<FifoTexts> texts) : texts_(std::move(texts)) {}

void FifoMovesBuilder::reserve(std::size_t count, std::size_t textBytes) {
  moves_.reserve(moves_.size() + count);
  idEnds_.reserve(idEnds_.size() + count);
  ids_.reserve(ids_.size() + count * textBytes);
  // Nearly every move names a source of its own (its bill line).
  TextIds& sources = texts_->sources;
  sources.reserve(sources.size() + count, sources.bytes() + count * textBytes);
}

FifoMove& FifoMovesBuilder::add(const MoveText& move) {
  FifoTexts& texts = *texts_;
  FifoMove& m = moves_.emplace_back();
  m.day = dates_.add(move.date);
  m.step = move.step;
  if (move.firm) {
    key_.assign(move.item);
    key_ += '|';
    key_.append(*move.firm);
    m.key = texts.key(key_);
  } else {
    m.key = texts.key(move.item);
  }
  m.source = texts.sources.add(move.source);
  m.undoOf = move.undoOf ? texts.sources.add(*move.undoOf) : m.source;
  if (move.batchId) m.batch = texts.others.add(*move.batchId);
  m.label = texts.others.add(move.label);
  m.costKnown = move.costPaise.has_value();
  m.qtyMilli = move.qtyMilli;
  m.costPaise = move.costPaise.value_or(0);
  ids_.append(move.id);
  idEnds_.push_back(ids_.size());
  return m;
}

FifoMoves FifoMovesBuilder::build() {
  FifoMoves result;
  result.moves_ = std::move(moves_);
  moves_.clear();
  numberDaysInTextOrder(dates_, *texts_, result.moves_);
  result.order_ = rankByDateStepAndId(
      result.moves_, [&](std::uint32_t at) { return idOf(at); },
      [&](std::uint32_t at, std::optional<std::uint32_t>) { __builtin_prefetch(ids_.data() + (at == 0 ? 0 : idEnds_[at - 1])); });
  result.texts_ = texts_;
  return result;
}

}  // namespace tamvio::domain::costing
