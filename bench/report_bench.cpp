// The heavy reports on a business of about 10^5 sale bills over a year
// (with purchases, notes, edits, cancels, payments, expenses and
// transfers, all applied through the local store): the day book for the
// year, the business position, the GST report for a month and the stock
// value with FIFO cost. Each iteration takes a new report object, so every
// FIFO book is built afresh, as in a report run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "report_year.h"
#include "data/repositories/report_queries.h"

namespace {

using tamvio::data::repositories::DateRange;
using tamvio::data::repositories::ReportQueries;
using tamvio::data::repositories::testing::ReportBusiness;

const DateRange year{"2026-04-01", "2027-03-31"};

ReportBusiness& business() { return tamvio::bench::reportYear(); }

void dayBookForAYear(benchmark::State& state) {
  ReportBusiness& shop = business();
  for (auto _ : state) {
    ReportQueries reports(shop.database, std::nullopt);
    benchmark::DoNotOptimize(reports.dayBook(year));
  }
  state.counters["bills"] = static_cast<double>(shop.docs.size());
}
BENCHMARK(dayBookForAYear)->Unit(benchmark::kMillisecond);

void businessPosition(benchmark::State& state) {
  ReportBusiness& shop = business();
  for (auto _ : state) {
    ReportQueries reports(shop.database, std::nullopt);
    benchmark::DoNotOptimize(reports.position(year.to));
  }
}
BENCHMARK(businessPosition)->Unit(benchmark::kMillisecond);

void gstForAMonth(benchmark::State& state) {
  ReportBusiness& shop = business();
  for (auto _ : state) {
    ReportQueries reports(shop.database, std::nullopt);
    benchmark::DoNotOptimize(reports.gst({"2026-10-01", "2026-10-31"}));
  }
}
BENCHMARK(gstForAMonth)->Unit(benchmark::kMillisecond);

void stockValueWithFifoCost(benchmark::State& state) {
  ReportBusiness& shop = business();
  for (auto _ : state) {
    ReportQueries reports(shop.database, std::nullopt);
    std::int64_t value = 0;
    for (const auto& row : reports.stock(year.to)) value += row.valuePaise().value_or(0);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(stockValueWithFifoCost)->Unit(benchmark::kMillisecond);

}  // namespace
