// Ten A4 sheets of 65 price stickers (650 labels, each with a name, a price,
// an MRP and a barcode, half EAN-13 and half Code 128, some names in
// Devanagari) made into one PDF, as the user waits for it after pressing
// print: the first build in a fresh process (fontconfig and every face
// loaded for it), cold (fonts loaded for the run) and warm (the fonts kept,
// as the application keeps them). The goal is under 2 s.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/labels/sticker_pdf.h"
#include "domain/barcode/ean13.h"

namespace {

using namespace tamvio;

constexpr int stickerCount = 650;

std::vector<data::labels::Sticker> tenSheets() {
  std::vector<data::labels::Sticker> stickers;
  for (int i = 0; i < stickerCount; ++i) {
    data::labels::Sticker s;
    s.name = std::string(i % 3 == 0 ? "बासमती चावल 5 kg " : "Sunflower oil 1 L ") + std::to_string(i + 1);
    s.pricePaise = 4999 + 37 * i;
    s.mrpPaise = s.pricePaise + 500;
    s.barcode = i % 2 == 0 ? domain::barcode::Ean13::inStore("A", i + 1) : "SKU-" + std::to_string(10000 + i);
    stickers.push_back(std::move(s));
  }
  return stickers;
}

std::string render(const print::Fonts& fonts, const std::vector<data::labels::Sticker>& stickers) {
  static const auto sheet = data::labels::StickerLayout::from("a4x65");
  return data::labels::StickerPdf::build(fonts, stickers, data::labels::BarcodeSize::medium, sheet,
                                         {.shop = "Sharma Stores"});
}

void stickersCold(benchmark::State& state) {
  const auto stickers = tenSheets();
  for (auto _ : state) {
    const print::Fonts fonts;
    benchmark::DoNotOptimize(render(fonts, stickers));
  }
  state.SetItemsProcessed(state.iterations() * stickerCount);
}
// Registered first so that it runs first, once: only the first build of a
// process meets fontconfig unprepared.
BENCHMARK(stickersCold)->Name("stickersFirstInProcess")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(stickersCold)->Unit(benchmark::kMillisecond);

void stickersWarm(benchmark::State& state) {
  const auto stickers = tenSheets();
  const print::Fonts fonts;
  render(fonts, stickers);
  for (auto _ : state) benchmark::DoNotOptimize(render(fonts, stickers));
  state.SetItemsProcessed(state.iterations() * stickerCount);
}
BENCHMARK(stickersWarm)->Unit(benchmark::kMillisecond);

}  // namespace
