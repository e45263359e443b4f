// A 500-line A4 page bill made into a PDF, as the user waits for it when
// printing or sharing: cold (fonts loaded for the run) and warm (the fonts
// kept, as the application keeps them). The baseline lays out the same cell
// texts in a plain table of the same columns on the same pages, through the
// same document layer, without the read model and the design's blocks. The
// goal is under 1 s.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/bill_pdf/invoice_pdf.h"
#include "print_samples.h"

namespace {

using namespace tamvio;

constexpr int lineCount = 500;

data::repositories::BillDetail fiveHundredLines() {
  return print_samples::longSale(lineCount, R"({"regular":{"design":"classic","show":{"upi_qr":true}}})");
}

std::string invoice(const print::Fonts& fonts, const data::repositories::BillDetail& bill) {
  return data::bill_pdf::InvoicePdf::build(fonts, bill, domain::printing::BillFormat::a4);
}

void invoiceCold(benchmark::State& state) {
  const auto bill = fiveHundredLines();
  for (auto _ : state) {
    const print::Fonts fonts;
    benchmark::DoNotOptimize(invoice(fonts, bill));
  }
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(invoiceCold)->Unit(benchmark::kMillisecond);

void invoiceWarm(benchmark::State& state) {
  const auto bill = fiveHundredLines();
  const print::Fonts fonts;
  invoice(fonts, bill);
  for (auto _ : state) benchmark::DoNotOptimize(invoice(fonts, bill));
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(invoiceWarm)->Unit(benchmark::kMillisecond);

// The columns the bill prints (serial, item, HSN, quantity, unit, price,
// GST rate and amount, line amount) as plain text cells.
std::string plainTable(const print::Fonts& fonts, const data::repositories::BillDetail& bill) {
  const print::TextStyle style{.size = 9.5};
  auto cell = [&](const std::string& text) { return print::text(text, style); };
  print::Table table{.columns = {print::Width::flex(0.5), print::Width::flex(3.6), print::Width::flex(1.2),
                                 print::Width::flex(1.2), print::Width::flex(0.9), print::Width::flex(1.2),
                                 print::Width::flex(1.1), print::Width::flex(1.2), print::Width::flex(1.6)}};
  table.heading.push_back({.cells = {cell("#"), cell("Item"), cell("HSN"), cell("Qty"), cell("Unit"), cell("Price"),
                                     cell("%"), cell("₹"), cell("Amount")}});
  for (const auto& line : bill.lines) {
    table.rows.push_back({.cells = {cell(std::to_string(line.position)), cell(line.name), cell(line.hsnSac.value_or("")),
                                    cell(std::to_string(line.qtyMilli)), cell(line.unit),
                                    cell(std::to_string(line.unitPricePaise)), cell(std::to_string(line.taxRateBp)),
                                    cell(std::to_string(line.cgstPaise * 2)), cell(std::to_string(line.totalPaise))}});
  }
  table.cellPadding = {4, 4, 4, 4};
  print::Document document({"Bench"});
  document.add({.format = print::PageFormat::a4().withMargins(print::Insets::all(28)),
                .content = {print::table(std::move(table))}});
  return document.render(fonts);
}

void baselinePlainTableCold(benchmark::State& state) {
  const auto bill = fiveHundredLines();
  for (auto _ : state) {
    const print::Fonts fonts;
    benchmark::DoNotOptimize(plainTable(fonts, bill));
  }
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(baselinePlainTableCold)->Unit(benchmark::kMillisecond);

void baselinePlainTableWarm(benchmark::State& state) {
  const auto bill = fiveHundredLines();
  const print::Fonts fonts;
  plainTable(fonts, bill);
  for (auto _ : state) benchmark::DoNotOptimize(plainTable(fonts, bill));
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(baselinePlainTableWarm)->Unit(benchmark::kMillisecond);

}  // namespace
