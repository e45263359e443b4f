// A 500-line boxed A4 bill made into a PDF, the way a print or a share makes
// it: the read model built from the bill, the pages laid out and rendered.
// Cold loads the fonts for the run; warm keeps them, as the application does.
#include <benchmark/benchmark.h>

#include <string>

#include "data/bill_pdf/typewriter_bill.h"
#include "data/print/bill_facts.h"
#include "print_samples.h"

namespace {

using namespace tamvio;

constexpr int lineCount = 500;

data::repositories::BillDetail fiveHundredLines() {
  // Within one state: the CGST and SGST summary.
  return print_samples::longSale(lineCount, R"({"regular":{"design":"typewriter"}})");
}

std::string boxedPdf(const print::Fonts& fonts, const data::repositories::BillDetail& bill) {
  const data::print::BillFacts facts(bill, false);
  print::Document document({.title = bill.summary.billNumber, .author = bill.shop.name});
  data::bill_pdf::TypewriterBill::addPages(document, facts, false, {std::nullopt}, std::nullopt,
                                           data::bill_pdf::storedPng);
  return document.render(fonts);
}

void typewriterCold(benchmark::State& state) {
  const auto bill = fiveHundredLines();
  for (auto _ : state) {
    const print::Fonts fonts;
    benchmark::DoNotOptimize(boxedPdf(fonts, bill));
  }
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(typewriterCold)->Unit(benchmark::kMillisecond);

void typewriterWarm(benchmark::State& state) {
  const auto bill = fiveHundredLines();
  const print::Fonts fonts;
  boxedPdf(fonts, bill);
  for (auto _ : state) benchmark::DoNotOptimize(boxedPdf(fonts, bill));
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(typewriterWarm)->Unit(benchmark::kMillisecond);

}  // namespace
