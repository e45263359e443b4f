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
// the print layer by hand (letterhead, summary, heading row, rules and
// alignment as the writer's). "Cold" is the first run in this process (for the
// PDF: fonts loaded inside the timing); "warm" runs repeat with what the
// first one left loaded.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "report_year.h"
#include "core/text.h"
#include "data/documents/document_pdfs.h"
#include "data/export/xlsx_writer.h"
#include "features/reports/report_defs.h"
#include "features/reports/report_writers.h"
#include "print/block.h"
#include "print/document.h"
#include "l10n/app_localizations.h"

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

// The same document laid out by hand through the print layer: the same
// letterhead, summary lines, section title and table (heading row repeated
// on every page, padding, rules, numbers to the right), without the
// writer's walk over the report.
std::string pdfByHand(const ReportDoc& doc, const print::Fonts& fonts) {
  using namespace print;
  const auto& section = doc.sections[0];
  const std::size_t columns = section.headers.size();
  std::vector<Align> align(columns, Align::start);
  for (std::size_t i = 0; i < columns; ++i) {
    if (section.rows.front()[i].numeric()) align[i] = Align::end;
  }
  const Stroke line{.width = 0.5, .colour = {0x9E, 0x9E, 0x9E}};
  Table table{.columns = std::vector<Width>(columns, Width::content()),
              .cellPadding = Insets::symmetric(2, 3),
              .outline = Border::all(line),
              .betweenRows = line,
              .betweenColumns = line};
  TableRow heading{.fill = Colour{0xEE, 0xEE, 0xEE}};
  for (std::size_t i = 0; i < columns; ++i) {
    heading.cells.push_back(text(section.headers[i], {.size = 8, .bold = true}, {.align = align[i]}));
  }
  table.heading.push_back(std::move(heading));
  for (const auto& row : section.rows) {
    TableRow r;
    for (std::size_t i = 0; i < columns; ++i) r.cells.push_back(text(row[i].display(), {.size = 8}, {.align = align[i]}));
    table.rows.push_back(std::move(r));
  }
  const std::vector<std::string> lines = doc.subtitle.empty() ? std::vector<std::string>{} : std::vector{doc.subtitle};
  std::vector<Block> content{data::documents::DocumentPdfs::header(shop(), core::upperCase(doc.title), lines),
                             space(0, 16)};
  for (const auto& summary : doc.summary) {
    content.push_back(box(row({text(summary.label, {.bold = summary.big}).flex(),
                               text(summary.cell.display(), {.bold = summary.big}, {.align = Align::end})},
                              {.align = Cross::start, .gap = 8}),
                          {.padding = Insets::symmetric(2, 0)}));
  }
  content.push_back(space(0, 14));
  content.push_back(text(section.title, {.size = 12, .bold = true}));
  content.push_back(space(0, 4));
  content.push_back(print::table(std::move(table)));
  for (const std::string& note : doc.notes) {
    content.push_back(space(0, 10));
    content.push_back(text(note, {.size = 8, .colour = Colour{0x61, 0x61, 0x61}}));
  }
  Document document(data::documents::DocumentPdfs::info(doc.title));
  document.add({.format = PageFormat::a4().withMargins(Insets::all(28)), .content = std::move(content), .flow = Flow::pages});
  return document.render(fonts);
}

void pdfBaselineCold(benchmark::State& state) {
  const ReportDoc& doc = firstRows();
  for (auto _ : state) {
    const print::Fonts fonts;  // as the writer's cold run
    benchmark::DoNotOptimize(pdfByHand(doc, fonts));
  }
  counters(state, doc);
}

void pdfBaseline(benchmark::State& state) {
  const ReportDoc& doc = firstRows();
  static const print::Fonts fonts;
  ReportDoc small{.title = "warm", .subtitle = "", .sections = {doc.sections[0]}};
  small.sections[0].rows.resize(1);
  pdfByHand(small, fonts);
  for (auto _ : state) benchmark::DoNotOptimize(pdfByHand(doc, fonts));
  counters(state, doc);
}

// Cold runs first, once each, before anything else warms the process; the
// two PDF cold runs share what fonts the process keeps, so to compare them
// run each alone (--benchmark_filter='pdf_5000_rows/(cold/|warm|baseline$)', then
// pdf_5000_rows/baseline_cold).
BENCHMARK(pdfCold)->Unit(benchmark::kMillisecond)->Iterations(1)->Name("pdf_5000_rows/cold");
BENCHMARK(pdfBaselineCold)->Unit(benchmark::kMillisecond)->Iterations(1)->Name("pdf_5000_rows/baseline_cold");
BENCHMARK(csvOfTheYear)->Unit(benchmark::kMillisecond)->Iterations(1)->Name("csv_year/cold");
BENCHMARK(workbookOfTheYear)->Unit(benchmark::kMillisecond)->Iterations(1)->Name("workbook_year/cold");
BENCHMARK(csvOfTheYear)->Unit(benchmark::kMillisecond)->Name("csv_year/warm");
BENCHMARK(csvBaseline)->Unit(benchmark::kMillisecond)->Name("csv_year/baseline");
BENCHMARK(workbookOfTheYear)->Unit(benchmark::kMillisecond)->Name("workbook_year/warm");
BENCHMARK(workbookBaseline)->Unit(benchmark::kMillisecond)->Name("workbook_year/baseline");
BENCHMARK(pdfWarm)->Unit(benchmark::kMillisecond)->Name("pdf_5000_rows/warm");
BENCHMARK(pdfBaseline)->Unit(benchmark::kMillisecond)->Name("pdf_5000_rows/baseline");

}  // namespace
