// FIFO costing over generated stock histories of 10^4, 10^5 and 10^6 moves:
// the time per move and the peak memory of one run, beside the raw sort of
// the same moves by their integer key (the n log n floor). The moves are put
// in order once, when their texts are mapped to numbers; the book then makes
// one pass with short lot lists, and should grow no faster than that sort.
// Each reports its first run of the process ("cold_ms") apart from the warm
// iterations. Goal: the run of 10^6 moves, warm, at most 3x the sort.
// The run from text moves adds the mapping (with its ordering), which a
// caller pays once on entry; "as read" numbers each move's texts one at a
// time, as the reports do with the rows of their query.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <new>
#include <string>
#include <utility>

#include "domain/costing/fifo_book.h"

// The global allocator below is replaced as a pair, so its free() matches
// its malloc(); the compiler only sees new against free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Bytes held from the global heap now, and the most held since the last reset.
std::size_t heldBytes = 0;
std::size_t peakBytes = 0;

}  // namespace

void* operator new(std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (!memory) throw std::bad_alloc();
  heldBytes += malloc_usable_size(memory);
  peakBytes = std::max(peakBytes, heldBytes);
  return memory;
}
void operator delete(void* memory) noexcept {
  if (!memory) return;
  heldBytes -= malloc_usable_size(memory);
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }

namespace {

using tamvio::domain::costing::CostMove;
using tamvio::domain::costing::CostStep;
using tamvio::domain::costing::FifoBook;
using tamvio::domain::costing::FifoMove;
using tamvio::domain::costing::FifoMoves;

class Random {
public:
  std::uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::int64_t below(std::int64_t n) { return static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(n)); }

private:
  std::uint64_t state_ = 7;
};

// Ids shaped like stored ids (36 characters), so string costs are realistic.
std::string idOf(std::uint64_t n) {
  char text[40];
  std::snprintf(text, sizeof text, "0190f1a2-7b3c-7d4e-8f5a-%012llx", static_cast<unsigned long long>(n));
  return text;
}

std::string dateOf(std::int64_t day) {
  char text[48];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(2000 + day / 336),
                static_cast<long long>(1 + day / 28 % 12), static_cast<long long>(1 + day % 28));
  return text;
}

// A shop's history: about one item per hundred moves, two firms, three
// batches; purchases, sales, cancellations, credit notes and debit notes in
// roughly the shares a shop sees, fifty moves a day, handed over unsorted.
std::vector<CostMove> history(std::int64_t count) {
  Random random;
  const std::int64_t items = std::max<std::int64_t>(10, count / 100);
  std::vector<CostMove> moves;
  moves.reserve(static_cast<std::size_t>(count));
  std::vector<std::size_t> sales;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::string id = idOf(random.next());
    const std::string item = idOf(static_cast<std::uint64_t>(random.below(items)));
    CostMove move{id,
                  FifoBook::firmKey(item, random.below(5) == 0 ? std::optional<std::string>("firm-2") : std::nullopt),
                  dateOf(i / 50),
                  CostStep::lotIn,
                  1000 * (1 + random.below(20)),
                  id,
                  std::nullopt,
                  std::nullopt,
                  random.below(3) == 0 ? std::optional<std::string>("batch-" + std::to_string(random.below(3)))
                                       : std::nullopt,
                  "purchase"};
    const std::int64_t roll = random.below(100);
    if (roll < 45) {
      move.costPaise = move.qtyMilli / 1000 * (100 + random.below(900));
    } else if (roll < 88 || sales.empty()) {
      move.step = CostStep::out;
      move.label.clear();
      sales.push_back(moves.size());
    } else {
      const CostMove& sold = moves[sales[static_cast<std::size_t>(random.below(static_cast<std::int64_t>(sales.size())))]];
      move.key = sold.key;
      move.qtyMilli = std::max<std::int64_t>(1000, sold.qtyMilli / 2);
      if (roll < 94) {
        move.step = CostStep::outUndo;  // a sale cancelled
        move.source = sold.source;
      } else if (roll < 97) {
        move.step = CostStep::outUndo;  // a credit note
        move.undoOf = sold.source;
      } else {
        move.step = CostStep::lotUndo;  // a debit note
      }
      move.label = "return";
    }
    moves.push_back(std::move(move));
  }
  // Stored order is not processing order.
  for (std::size_t i = moves.size(); i > 1; --i) std::swap(moves[i - 1], moves[random.next() % i]);
  return moves;
}

const std::vector<CostMove>& cachedHistory(std::int64_t count) {
  static std::map<std::int64_t, std::vector<CostMove>> cache;
  auto found = cache.find(count);
  if (found == cache.end()) found = cache.emplace(count, history(count)).first;
  return found->second;
}

const FifoMoves& cachedNumbered(std::int64_t count) {
  static std::map<std::int64_t, FifoMoves> cache;
  auto found = cache.find(count);
  if (found == cache.end()) found = cache.emplace(count, FifoMoves::of(cachedHistory(count))).first;
  return found->second;
}

void report(benchmark::State& state, std::int64_t count, std::size_t peak) {
  state.SetComplexityN(count);
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["s_per_move"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["maxrss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Measures one call of `body` per iteration: its time and the most heap it
// held beyond what was held before. The first call of a process (the heap
// not yet grown to the run's size, nothing of the moves in the caches) is
// timed apart, as "cold_ms", and left out of the iterations, which are warm.
// (The library calls a benchmark more than once to size its runs: the cold
// figure is the one of the very first call, kept by name and size.)
template <class Body>
void measured(benchmark::State& state, const char* name, std::int64_t count, Body body) {
  static std::map<std::pair<std::string, std::int64_t>, double> coldRuns;
  const auto key = std::make_pair(std::string(name), count);
  if (!coldRuns.contains(key)) {
    const auto start = std::chrono::steady_clock::now();
    body();
    coldRuns[key] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["cold_ms"] = coldRuns[key];
  std::size_t peak = 0;
  for (auto _ : state) {
    const std::size_t before = heldBytes;
    peakBytes = heldBytes;
    body();
    peak = std::max(peak, peakBytes - before);
  }
  report(state, count, peak);
}

void fifoRun(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const FifoMoves& moves = cachedNumbered(count);
  const std::string& firstKey = cachedHistory(count).front().key;
  measured(state, "fifoRun", count, [&] {
    FifoBook book = FifoBook::run(moves);
    benchmark::DoNotOptimize(book.stockMilli(firstKey));
  });
}

void fifoRunFromText(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const std::vector<CostMove>& moves = cachedHistory(count);
  measured(state, "fifoRunFromText", count, [&] {
    FifoBook book = FifoBook::run(moves);
    benchmark::DoNotOptimize(book.stockMilli(moves.front().key));
  });
}

// As the reports run it: each move's texts numbered as its row is read
// (here from the text moves, standing in for the rows), then the run.
void fifoRunAsRead(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const std::vector<CostMove>& moves = cachedHistory(count);
  measured(state, "fifoRunAsRead", count, [&] {
    tamvio::domain::costing::FifoMovesBuilder builder;
    for (const CostMove& move : moves) {
      const std::size_t bar = move.key.find('|');
      builder.add({.id = move.id,
                   .item = std::string_view(move.key).substr(0, bar),
                   .firm = bar == std::string::npos ? std::nullopt
                                                    : std::optional(std::string_view(move.key).substr(bar + 1)),
                   .date = move.date,
                   .step = move.step,
                   .qtyMilli = move.qtyMilli,
                   .source = move.source,
                   .undoOf = move.undoOf ? std::optional<std::string_view>(*move.undoOf) : std::nullopt,
                   .costPaise = move.costPaise,
                   .batchId = move.batchId ? std::optional<std::string_view>(*move.batchId) : std::nullopt,
                   .label = move.label});
    }
    FifoBook book = FifoBook::run(builder.build());
    benchmark::DoNotOptimize(book.stockMilli(moves.front().key));
  });
}

// The baseline: only a plain sort of the same moves into processing order
// by their integer key.
void sortOnly(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const std::vector<FifoMove>& moves = cachedNumbered(count).moves();
  measured(state, "sortOnly", count, [&] {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
    order.reserve(moves.size());
    for (std::uint32_t at = 0; at < moves.size(); ++at) order.emplace_back(moves[at].sortKey(), at);
    std::sort(order.begin(), order.end());
    benchmark::DoNotOptimize(order.data());
  });
}

BENCHMARK(fifoRun)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK(fifoRunFromText)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK(fifoRunAsRead)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK(sortOnly)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

}  // namespace
