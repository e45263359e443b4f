// Memory over a day at the counter: 1,000 bills made one after another with
// the fonts kept, as the application keeps them. Flat means the heap in use
// and the resident size after bill 1,000 are where they were after bill 100
// (the first bills load the faces and fill the shaping caches: bill 1 is
// the cold one, reported apart). One run of 1,000 bills per layout; its time
// is that of the 1,000 bills.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "data/bill_pdf/invoice_pdf.h"
#include "data/bill_pdf/receipt_pdf.h"
#include "print/print_error.h"
#include "print_samples.h"

namespace {

using namespace tamvio;
using domain::printing::BillFormat;

using Make = std::function<std::string(const print::Fonts&, const data::repositories::BillDetail&)>;

struct Layout {
  const char* name;
  Make make;
};

// One line per layout.
const std::vector<Layout>& layouts() {
  static const std::vector<Layout> all = {
      {"receipt80", [](const auto& f, const auto& b) { return data::bill_pdf::ReceiptPdf::build(f, b, BillFormat::roll80); }},
      {"receipt58", [](const auto& f, const auto& b) { return data::bill_pdf::ReceiptPdf::build(f, b, BillFormat::roll58); }},
      {"pageA4", [](const auto& f, const auto& b) { return data::bill_pdf::InvoicePdf::build(f, b, BillFormat::a4); }},
      {"pageA5", [](const auto& f, const auto& b) { return data::bill_pdf::InvoicePdf::build(f, b, BillFormat::a5); }},
  };
  return all;
}

// Bytes the allocator has handed out and not had back, mapped blocks included.
double heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

double residentBytes() {
  long pages = 0, resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

constexpr int bills = 1000;
constexpr int settled = 100;

void thousandBills(benchmark::State& state, const Layout& layout) {
  const auto bill = print_samples::sale(
      R"({"thermal":{"design":"detailed","show":{"upi_qr":true}},"regular":{"design":"classic"}})");
  for (auto _ : state) {
    const print::Fonts fonts;
    double heapCold = 0, heapSettled = 0, rssSettled = 0;
    try {
      for (int i = 1; i <= bills; ++i) {
        benchmark::DoNotOptimize(layout.make(fonts, bill));
        if (i == 1) heapCold = heapInUse();
        if (i == settled) {
          heapSettled = heapInUse();
          rssSettled = residentBytes();
        }
      }
    } catch (const print::PdfError& e) {
      state.SkipWithError((std::string("not made: ") + e.what()).c_str());
      return;
    }
    const double heapEnd = heapInUse(), rssEnd = residentBytes();
    state.counters["heap_after_1_MB"] = heapCold / 1e6;
    state.counters["heap_after_100_MB"] = heapSettled / 1e6;
    state.counters["heap_after_1000_MB"] = heapEnd / 1e6;
    state.counters["heap_growth_per_bill_B"] = (heapEnd - heapSettled) / (bills - settled);
    state.counters["rss_after_100_MB"] = rssSettled / 1e6;
    state.counters["rss_after_1000_MB"] = rssEnd / 1e6;
  }
  state.SetItemsProcessed(state.iterations() * bills);
}

const bool registered = [] {
  for (const Layout& layout : layouts()) {
    benchmark::RegisterBenchmark((std::string("thousandBills/") + layout.name).c_str(), thousandBills, layout)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
