// HSN codes as the item form offers them while a product name is typed: the
// list read once per run (the gzip asset unpacked, split and indexed; cold),
// then one search per keystroke (warm): three suggestions under the code
// field and the search dialog's 25, with a shop of 2,000 coded products. The
// goal is under 20 ms a keystroke; the list is read on a worker thread, so
// its cold read is reported on its own.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "domain/hsn/hsn_asset.h"

namespace {

using namespace tamvio::domain::hsn;

// What a person types, one keystroke at a time, from the third character on
// (shorter names are not searched).
const std::vector<std::string>& keystrokes() {
  static const std::vector<std::string> typed = [] {
    std::vector<std::string> prefixes;
    for (const std::string name : {"basmati chawal 5 kg", "sunflower refined oil", "चाय पत्ती 250 g",
                                   "steel water bottle 1 litre", "mobile repair service"}) {
      for (std::size_t end = 3; end <= name.size(); ++end) prefixes.push_back(name.substr(0, end));
    }
    return prefixes;
  }();
  return typed;
}

ShopCodes shopOf2000() {
  const std::vector<std::string> words{"rice", "oil", "tea", "soap", "biscuit", "dal", "sugar", "salt", "bottle",
                                       "shampoo"};
  const std::vector<std::string> codes{"1006", "1512", "0902", "3401", "1905", "0713", "1701", "2501", "3923", "3305"};
  ShopCodes shop;
  for (int i = 0; i < 2000; ++i) {
    const auto k = static_cast<std::size_t>(i) % words.size();
    shop.emplace_back(words[k] + " brand " + std::to_string(i), codes[k]);
  }
  return shop;
}

void hsnListReadCold(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(HsnAsset::read(TAMVIO_HSN_ASSET));
}
BENCHMARK(hsnListReadCold)->Unit(benchmark::kMillisecond);

void keystrokeSearch(benchmark::State& state, std::size_t limit) {
  const HsnIndex index = HsnAsset::read(TAMVIO_HSN_ASSET);
  const ShopCodes shop = shopOf2000();
  const auto& typed = keystrokes();
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string& text = typed[next++ % typed.size()];
    benchmark::DoNotOptimize(index.search(text, limit, shop, text.starts_with("mobile")));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(keystrokeSearch, suggestionsWarm, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystrokeSearch, searchDialogWarm, 25)->Unit(benchmark::kMillisecond);

}  // namespace
