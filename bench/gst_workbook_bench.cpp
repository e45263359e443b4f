// The GST workbook of one month (May) on report_bench's business of about
// 10^5 sale bills a year, as the report screen makes it: the GST report
// read once, the ten sheets built from it, and the workbook written.
//
// The baseline is the GST report query alone over the same month and firm,
// which the workbook reads exactly once: the workbook should add little to
// it. "Cold" is the first run in this process (SQLite's page cache empty of
// the month); "warm" runs repeat after it. Both read the same pages, so a
// cold figure holds only in a process of its own:
// --benchmark_filter='generate|gst_workbook_month/cold', and likewise with
// gst_query_month/cold.
#include <benchmark/benchmark.h>

#include "report_year.h"
#include "data/export/xlsx_writer.h"
#include "features/reports/report_defs.h"
#include "features/reports/workbook_exports.h"

namespace {

using namespace tamvio;

const features::reports::ReportParams& may() {
  static const features::reports::ReportParams params{.range = {"2026-05-01", "2026-05-31"}, .today = "2026-05-31",
                                                      .seesAll = true, .forExport = true,
                                                      .periodLabel = "May 2026", .madeAt = "2026-05-31 21:07"};
  return params;
}

const std::set<std::string>& everySheet() {
  static const std::set<std::string> keys = [] {
    std::set<std::string> all;
    for (const auto& option : features::reports::gstExcel().options) all.insert(option.key);
    return all;
  }();
  return keys;
}

void query(benchmark::State& state) {
  auto& business = bench::reportYear();
  for (auto _ : state) {
    data::repositories::ReportQueries queries(business.database, std::nullopt);
    benchmark::DoNotOptimize(queries.gst(may().range, may().firm));
  }
}

void workbook(benchmark::State& state) {
  auto& business = bench::reportYear();
  std::size_t rows = 0;
  for (auto _ : state) {
    data::repositories::ReportQueries queries(business.database, std::nullopt);
    const auto sheets = features::reports::gstExcel().build(queries, may(), everySheet(), "Asha Stores");
    benchmark::DoNotOptimize(data::exporting::XlsxWriter::build(sheets));
    rows = 0;
    for (const auto& sheet : sheets) rows += sheet.rows.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// The business is generated before the first timing; cold runs first, once each.
void warmUpTheGenerator(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bench::reportYear().database.connection());
}

BENCHMARK(warmUpTheGenerator)->Iterations(1)->Name("generate_business");
BENCHMARK(workbook)->Unit(benchmark::kMillisecond)->Iterations(1)->Name("gst_workbook_month/cold");
BENCHMARK(workbook)->Unit(benchmark::kMillisecond)->Name("gst_workbook_month/warm");
BENCHMARK(query)->Unit(benchmark::kMillisecond)->Iterations(1)->Name("gst_query_month/cold");
BENCHMARK(query)->Unit(benchmark::kMillisecond)->Name("gst_query_month/baseline");

}  // namespace
