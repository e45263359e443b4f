// What a page layout asks of the print read-model for a 200-line bill: its
// table layout, every cell, the sub-lines and the totals, beside the raw
// baseline of reading each line's details once in the same run.
#include <benchmark/benchmark.h>

#include "data/print/bill_facts.h"

namespace {

using namespace tamvio;

// Builds the bill in memory, with no database behind it. Values vary with the index so that lines
// differ: 40 item ids shared by five lines each, and tax rates cycling through 0, 600, 1200 and
// 1800 basis points.
data::repositories::BillDetail twoHundredLines() {
  data::repositories::BillDetail bill;
  bill.shop.name = "Bench Stores";
  bill.shop.gstMode = "regular";
  bill.shop.itemSettings = R"({"batches":true,"mrp":true,"mrp_on_bills":true})";
  auto& inv = bill.summary.invoice;
  inv.type = "sale";
  inv.status = "final";
  inv.invoiceDate = "2026-03-09";
  for (int i = 0; i < 200; ++i) {
    data::local::InvoiceLine line;
    line.id = "line-" + std::to_string(i);
    line.itemId = "item-" + std::to_string(i % 40);
    line.name = "Item " + std::to_string(i);
    line.hsnSac = i % 2 == 0 ? "1006" : "3401";
    line.unit = "pcs";
    line.qtyMilli = 1000 + 250 * (i % 7);
    line.unitSizeMilli = 1000;
    line.unitPricePaise = 1999 + 113 * i;
    line.taxRateBp = (i % 4) * 600;
    line.taxablePaise = line.qtyMilli * line.unitPricePaise / 1000;
    line.cgstPaise = line.sgstPaise = line.taxablePaise * line.taxRateBp / 20000;
    line.totalPaise = line.taxablePaise + line.cgstPaise + line.sgstPaise;
    line.details = R"({"batch":"B)" + std::to_string(i) + R"(","expiry_on":"2027-01-31","mrp_paise":)" +
                   std::to_string(line.unitPricePaise + 100) + "}";
    // The sums must be taken before the line is moved into the bill below.
    inv.subtotalPaise += line.taxablePaise;
    inv.totalPaise += line.totalPaise;
    bill.lines.push_back(std::move(line));
  }
  return bill;
}

void pageTableOfATwoHundredLineBill(benchmark::State& state) {
  const auto detail = twoHundredLines();
  for (auto _ : state) {
    // Built inside the loop, so its construction is timed with the layout; the bill itself is made
    // once, outside the timing.
    const data::print::BillFacts facts(detail, false);
    const auto layout = facts.tableLayout(false, 14);
    // Adding up the sizes gives every produced text a use, so the optimizer cannot drop the work.
    std::size_t characters = 0;
    const auto& goods = facts.goods();
    for (std::size_t row = 0; row < goods.size(); ++row) {
      for (const auto& column : layout.table) characters += facts.cell(column.key, goods[row], row).size();
      for (const auto& extra : facts.extrasFor(goods[row], row, layout.extras)) characters += extra.size();
    }
    for (const auto& column : layout.table)
      if (facts.show(column.key)) characters += facts.columnTotal(column.key).value_or("").size();
    characters += facts.taxSummary().size() + facts.totals().size() + facts.afterTotal().size();
    benchmark::DoNotOptimize(characters);
  }
  state.SetItemsProcessed(state.iterations() * 200);  // per line
}
BENCHMARK(pageTableOfATwoHundredLineBill);

// Baseline: each line's details parsed once, nothing more.
void rawDetailsOfTwoHundredLines(benchmark::State& state) {
  // Starts from the same bill and also counts lines as items, so the two per-line rates compare
  // directly.
  const auto detail = twoHundredLines();
  for (auto _ : state) {
    std::size_t keys = 0;
    for (const auto& line : detail.lines) keys += data::print::BillFacts::lineDetails(line).size();
    benchmark::DoNotOptimize(keys);
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(rawDetailsOfTwoHundredLines);

}  // namespace
