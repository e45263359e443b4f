// A 100-line distributor bill made into a PDF, as printing waits for it: the
// read model built from the bill, the pages laid out and rendered. Cold loads
// the fonts for the run; warm keeps them, as the application keeps them. One
// copy, and the three copies of a print job (the layout is built once and
// placed in every copy's section).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "data/bill_pdf/distributor_bill.h"
#include "data/print/bill_facts.h"
#include "print_samples.h"

namespace {

using namespace tamvio;

constexpr int lineCount = 100;

// Every other item also comes in cases of two.
data::repositories::BillDetail hundredLines() {
  auto bill = print_samples::longSale(lineCount, R"({"regular":{"design":"distributor"}})");
  for (const auto& line : bill.lines)
    if (line.itemId && line.position % 2 == 1) bill.unitSizes[*line.itemId] = 2000;
  return bill;
}

std::string build(const print::Fonts& fonts, const data::repositories::BillDetail& bill, int copies) {
  const data::print::BillFacts facts(bill, false);
  std::vector<std::optional<std::string>> labels;
  for (int i = 0; i < copies; ++i) labels.emplace_back("COPY " + std::to_string(i + 1));
  print::Document document({.title = bill.summary.billNumber, .author = bill.shop.name});
  data::bill_pdf::DistributorBill::addPages(document, facts, false, labels, data::bill_pdf::storedPng);
  return document.render(fonts);
}

void distributorCold(benchmark::State& state) {
  const auto bill = hundredLines();
  const int copies = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const print::Fonts fonts;
    benchmark::DoNotOptimize(build(fonts, bill, copies));
  }
  state.SetItemsProcessed(state.iterations() * lineCount * copies);
}
BENCHMARK(distributorCold)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void distributorWarm(benchmark::State& state) {
  const auto bill = hundredLines();
  const int copies = static_cast<int>(state.range(0));
  const print::Fonts fonts;
  build(fonts, bill, copies);
  for (auto _ : state) benchmark::DoNotOptimize(build(fonts, bill, copies));
  state.SetItemsProcessed(state.iterations() * lineCount * copies);
}
BENCHMARK(distributorWarm)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
