// A 100-line roll receipt made into a PDF: cold (fonts loaded for the run)
// and warm (the fonts kept, as the application keeps them), beside a raw
// baseline that lays out the same line texts as plain text blocks on a roll,
// with no read model, rows or closing lines. The goal is under 300 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "data/bill_pdf/receipt_pdf.h"
#include "printed_bill.h"

namespace {

using namespace tamvio;

constexpr int lineCount = 100;

data::repositories::BillDetail hundredLines() {
  return bench::printedSale(lineCount, R"({"thermal":{"design":"detailed","show":{"upi_qr":true}}})");
}

void receiptCold(benchmark::State& state) {
  const auto bill = hundredLines();
  for (auto _ : state) {
    const print::Fonts fonts;
    benchmark::DoNotOptimize(data::bill_pdf::ReceiptPdf::build(fonts, bill, domain::printing::BillFormat::roll80));
  }
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(receiptCold)->Unit(benchmark::kMillisecond);

void receiptWarm(benchmark::State& state) {
  const auto bill = hundredLines();
  const print::Fonts fonts;
  data::bill_pdf::ReceiptPdf::build(fonts, bill, domain::printing::BillFormat::roll80);
  for (auto _ : state)
    benchmark::DoNotOptimize(data::bill_pdf::ReceiptPdf::build(fonts, bill, domain::printing::BillFormat::roll80));
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(receiptWarm)->Unit(benchmark::kMillisecond);

void baselineLineTextsWarm(benchmark::State& state) {
  const auto bill = hundredLines();
  const print::Fonts fonts;
  auto render = [&] {
    std::vector<print::Block> content;
    for (const auto& line : bill.lines) {
      content.push_back(print::text(line.name, {.size = 9}));
      content.push_back(print::text("  1.25 pcs x 19.99   20.99", {.size = 9}));
    }
    print::Document document({"Bench"});
    document.add({.format = print::PageFormat::roll(print::mm(72)), .content = std::move(content)});
    return document.render(fonts);
  };
  render();
  for (auto _ : state) benchmark::DoNotOptimize(render());
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(baselineLineTextsWarm)->Unit(benchmark::kMillisecond);

}  // namespace
