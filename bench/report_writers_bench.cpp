// The report files a user waits for, on report_bench's business of about
// 10^5 sale bills over a year: the sales register of the year (one row per
// bill and return) written as CSV and as a workbook, and its first 5,000
// rows as a PDF. The document is built once, outside the timing; each
// writer is timed on its own.
//
// Baselines do the same work without the writer's walk and rules: the CSV's
// joins the same cells' CSV texts with commas and line feeds (no guard, no
// quoting); the workbook's hands the same cells, already converted, to the
// XlsxWriter; the PDF's lays out the same texts in the same table through
// the print layer directly. "Cold" is the first run in this process (for the
// PDF: fonts loaded inside the timing); "warm" runs repeat with what the
// first one left loaded.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "report_year.h"
#include "data/documents/document_pdfs.h"
#include "data/export/xlsx_writer.h"
#include "features/reports/report_defs.h"
#include "features/reports/report_writers.h"
#include "print/block.h"
#include "print/document.h"

namespace {

using namespace tamvio;
using data::repositories::testing::ReportBusiness;
using features::reports::ReportDoc;

ReportBusiness& business() { return bench::reportYear(); }

const ReportDoc& yearRegister() {
  static const ReportDoc doc = [] {
    const auto en = l10n::lookupAppLocalizations("en");
    data::repositories::ReportQueries queries(business().database, std::nullopt);
    features::reports::ReportParams params{.range = {"2026-04-01", "2027-03-31"}, .today = "2027-03-31",
                                           .seesAll = true, .forExport = true,
                                           .periodLabel = "01/04/2026 to 31/03/2027"};
    return features::reports::reportDef("sales")->build(queries, params, *en);
  }();
  return doc;
}

const ReportDoc& firstRows() {
  static const ReportDoc doc = [] {
    ReportDoc cut = yearRegister();
    cut.sections.resize(1);
    if (cut.sections[0].rows.size() > 5000) cut.sections[0].rows.resize(5000);
    cut.sections[0].billIds.reset();
    return cut;
  }();
  return doc;
}

data::local::BusinessData shop() {
  data::local::BusinessData b{};
  b.name = "Asha Stores";
  b.gstin = "27AAPFU0939F1ZV";
  return b;
}

void counters(benchmark::State& state, const ReportDoc& doc) {
  std::size_t rows = 0;
  for (const auto& section : doc.sections) rows += section.rows.size();
  state.counters["rows"] = static_cast<double>(rows);
}

void csvOfTheYear(benchmark::State& state) {
  const ReportDoc& doc = yearRegister();
  for (auto _ : state) benchmark::DoNotOptimize(doc.toCsv());
  counters(state, doc);
}

void csvBaseline(benchmark::State& state) {
  const ReportDoc& doc = yearRegister();
  for (auto _ : state) {
    std::string out;
    for (const auto& section : doc.sections) {
      for (const auto& row : section.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
          if (i > 0) out += ',';
          out += row[i].csv();
        }
        out += '\n';
      }
    }
    benchmark::DoNotOptimize(out);
  }
  counters(state, doc);
}

void workbookOfTheYear(benchmark::State& state) {
  const ReportDoc& doc = yearRegister();
  for (auto _ : state) benchmark::DoNotOptimize(features::reports::toXlsx(doc));
  counters(state, doc);
}

void workbookBaseline(benchmark::State& state) {
  using namespace data::exporting;
  const ReportDoc& doc = yearRegister();
  XlsxSheet sheet{.name = "Sales", .rows = {}, .widths = {}};
  for (const auto& section : doc.sections) {
    for (const auto& row : section.rows) {
      std::vector<std::optional<XlsxCell>> cells;
      for (const auto& cell : row) {
        if (const auto* money = cell.value().index() == 0 ? &std::get<0>(cell.value()) : nullptr) {
          cells.emplace_back(XlsxNumber::paise(money->paise));
        } else {
          cells.emplace_back(XlsxText{cell.csv()});
        }
      }
      sheet.rows.push_back(std::move(cells));
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(XlsxWriter::build({sheet}));
  counters(state, doc);
}

void pdfCold(benchmark::State& state) {
  const ReportDoc& doc = firstRows();
  for (auto _ : state) {
    const print::Fonts fonts;  // loaded inside the timing: a fresh process's first PDF
    benchmark::DoNotOptimize(features::reports::toPdf(doc, fonts, shop()));
  }
  counters(state, doc);
}

void pdfWarm(benchmark::State& state) {
  const ReportDoc& doc = firstRows();
  static const print::Fonts fonts;
  features::reports::toPdf(ReportDoc{.title = "warm", .subtitle = ""}, fonts, shop());
  for (auto _ : state) benchmark::DoNotOptimize(features::reports::toPdf(doc, fonts, shop()));
  counters(state, doc);
}

void pdfBaseline(benchmark::State& state) {
  using namespace print;
  const ReportDoc& doc = firstRows();
  static const Fonts fonts;
  const auto& section = doc.sections[0];
  for (auto _ : state) {
    Table table{.columns = std::vector<Width>(section.headers.size(), Width::content())};
    for (const auto& row : section.rows) {
      TableRow r;
      for (const auto& cell : row) r.cells.push_back(text(cell.display(), {.size = 8}));
      table.rows.push_back(std::move(r));
    }
    Document document(data::documents::DocumentPdfs::info(doc.title));
    document.add({.format = PageFormat::a4().withMargins(Insets::all(28)), .content = {print::table(std::move(table))},
                  .flow = Flow::pages});
    benchmark::DoNotOptimize(document.render(fonts));
  }
  counters(state, doc);
}

// Cold runs first, once each, before anything else warms the process.
BENCHMARK(pdfCold)->Unit(benchmark::kMillisecond)->Iterations(1)->Name("pdf_5000_rows/cold");
BENCHMARK(csvOfTheYear)->Unit(benchmark::kMillisecond)->Iterations(1)->Name("csv_year/cold");
BENCHMARK(workbookOfTheYear)->Unit(benchmark::kMillisecond)->Iterations(1)->Name("workbook_year/cold");
BENCHMARK(csvOfTheYear)->Unit(benchmark::kMillisecond)->Name("csv_year/warm");
BENCHMARK(csvBaseline)->Unit(benchmark::kMillisecond)->Name("csv_year/baseline");
BENCHMARK(workbookOfTheYear)->Unit(benchmark::kMillisecond)->Name("workbook_year/warm");
BENCHMARK(workbookBaseline)->Unit(benchmark::kMillisecond)->Name("workbook_year/baseline");
BENCHMARK(pdfWarm)->Unit(benchmark::kMillisecond)->Name("pdf_5000_rows/warm");
BENCHMARK(pdfBaseline)->Unit(benchmark::kMillisecond)->Name("pdf_5000_rows/baseline");

}  // namespace
