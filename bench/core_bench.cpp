// The tax of a 100-line bill and the clock's stamps, per operation, each beside
// a raw baseline in the same run.
#include <benchmark/benchmark.h>

#include "core/hlc.h"
#include "domain/tax/tax_calculator.h"

namespace {

using namespace tamvio;

std::vector<domain::tax::LineInput> hundredLines() {
  std::vector<domain::tax::LineInput> lines;
  for (int i = 0; i < 100; ++i) {
    lines.push_back({.qtyMilli = 1000 + 250 * (i % 7), .unitPricePaise = 1999 + 113 * i, .discountPaise = i % 5,
                     .taxRateBp = (i % 4) * 600, .priceIncludesTax = i % 2 == 0});
  }
  return lines;
}

void taxOfAHundredLineBill(benchmark::State& state) {
  const auto lines = hundredLines();
  for (auto _ : state) {
    benchmark::DoNotOptimize(domain::tax::TaxCalculator::calculate(domain::tax::GstMode::regular, false, lines));
  }
  state.SetItemsProcessed(state.iterations() * 100);  // per line
}
BENCHMARK(taxOfAHundredLineBill);

// Baseline: the same lines with plain 64-bit arithmetic, no checks.
void rawHundredLineSums(benchmark::State& state) {
  const auto lines = hundredLines();
  for (auto _ : state) {
    std::int64_t total = 0;
    for (const auto& l : lines) {
      const std::int64_t amount = (l.qtyMilli * l.unitPricePaise * 2 + 1000) / 2000 - l.discountPaise;
      total += amount + (amount * l.taxRateBp + 5000) / 10000;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(rawHundredLineSums);

void hlcNext(benchmark::State& state) {
  core::Hlc clock("a1", core::systemClock());
  for (auto _ : state) benchmark::DoNotOptimize(clock.next());
}
BENCHMARK(hlcNext);

// Baseline: reading the wall clock alone.
void wallClockRead(benchmark::State& state) {
  const core::Clock clock = core::systemClock();
  for (auto _ : state) benchmark::DoNotOptimize(clock());
}
BENCHMARK(wallClockRead);

}  // namespace
