// The period export of about 1,100 documents (four days of report_bench's
// business, 275 sale bills a day with their purchases and returns), with a
// page PDF of every document, as the export page makes it: the two lists,
// one PDF after another staged on disk, the archive written by libzip into
// a ".part" file and renamed.
//
// The baseline writes exactly the same entries (the same documents' PDFs
// from the same layout and fonts, and the two lists as the export made
// them) into an archive held in memory and encoded at the end, as a naive
// export would. "Cold" is the first export in this process, with the fonts
// loaded inside the timing (a fresh start of the page's first export);
// "warm" exports repeat with them loaded. Counters: documents, the
// process's resident size after the run and its peak so far (MB; both hold
// the generated year of bills, most of it), how much the process grew
// while the export ran (MB, sampled every 50 documents: the export's own),
// and for the cancel case the time from the cancel to the export stopping
// (a cancel waits at most for the document being made, then this).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "private_folder.h"
#include "report_year.h"
#include "data/bill_pdf/invoice_pdf.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/queries.h"
#include "features/files/period_export.h"
#include "print/document.h"

namespace {

using namespace tamvio;
namespace fs = std::filesystem;

const features::files::ExportRequest request{"2026-05-01", "2026-05-04", false};

double residentMb() {
  long pages = 0, resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

double peakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1e3;
}

bench::PrivateFolder& folder() {
  static bench::PrivateFolder made("period-export-bench");
  return made;
}

// The most the process grew while the last export ran (MB): the export's own
// memory, apart from the generated year of bills the process holds.
double& grownMb() {
  static double grown = 0;
  return grown;
}

std::size_t exportOnce(const print::Fonts& fonts, const fs::path& target) {
  const double before = residentMb();
  double most = before;
  features::files::PeriodExport exporting(
      bench::reportYear().database, request,
      [&fonts](const data::repositories::BillDetail& detail) {
        return data::bill_pdf::InvoicePdf::build(fonts, detail, domain::printing::BillFormat::a4);
      },
      target);
  while (exporting.next()) {
    if (exporting.done() % 50 == 0) most = std::max(most, residentMb());
  }
  exporting.finish([] { return false; });
  grownMb() = std::max(most, residentMb()) - before;
  return exporting.total();
}

void counters(benchmark::State& state, std::size_t documents, bool exported = true) {
  state.counters["documents"] = static_cast<double>(documents);
  if (exported) state.counters["grown_mb"] = grownMb();
  state.counters["resident_mb"] = residentMb();
  state.counters["peak_mb"] = peakMb();
}

void exportCold(benchmark::State& state) {
  bench::reportYear();
  std::size_t documents = 0;
  for (auto _ : state) {
    const print::Fonts fonts;
    documents = exportOnce(fonts, folder().file("cold.zip"));
  }
  counters(state, documents);
}

const print::Fonts& warmFonts() {
  static const print::Fonts fonts;
  return fonts;
}

void exportWarm(benchmark::State& state) {
  std::size_t documents = 0;
  for (auto _ : state) documents = exportOnce(warmFonts(), folder().file("warm.zip"));
  counters(state, documents);
}

// The two lists as the export wrote them.
std::string entry(const fs::path& archive, const char* name) {
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  zip_stat_t stat;
  zip_stat(zip, name, 0, &stat);
  std::string bytes(stat.size, '\0');
  zip_file_t* file = zip_fopen(zip, name, 0);
  zip_fread(file, bytes.data(), stat.size);
  zip_fclose(file);
  zip_close(zip);
  return bytes;
}

void inMemoryBaseline(benchmark::State& state) {
  const fs::path made = folder().file("warm.zip");
  if (!fs::exists(made)) exportOnce(warmFonts(), made);
  const std::string bills = entry(made, "bills.csv"), lines = entry(made, "bill-lines.csv");
  std::vector<std::string> ids;
  {
    data::sql::Statement statement(bench::reportYear().database.connection(),
                                   "SELECT i.id FROM invoices i JOIN invoice_series s ON s.id = i.series_id WHERE "
                                   "i.invoice_date BETWEEN ? AND ? ORDER BY i.invoice_date, s.prefix || '-' || "
                                   "printf('%04d', i.number)");
    statement.bindAll({request.from, request.to});
    while (statement.step()) ids.push_back(statement.text(0));
  }
  for (auto _ : state) {
    const data::repositories::Queries queries(bench::reportYear().database);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(memory);
    zip_t* zip = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    std::vector<std::string> held;
    held.reserve(ids.size() + 2);
    const auto add = [&](const std::string& name, std::string bytes) {
      held.push_back(std::move(bytes));
      zip_source_t* source = zip_source_buffer(zip, held.back().data(), held.back().size(), 0);
      const auto index = static_cast<zip_uint64_t>(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8));
      zip_set_file_compression(zip, index, ZIP_CM_DEFLATE, 0);
    };
    add("bills.csv", bills);
    add("bill-lines.csv", lines);
    int n = 0;
    for (const std::string& id : ids) {
      if (const auto detail = queries.documents().billNow(id)) {
        add("bills/" + std::to_string(++n) + ".pdf",
            data::bill_pdf::InvoicePdf::build(warmFonts(), *detail, domain::printing::BillFormat::a4));
      }
    }
    zip_close(zip);
    zip_source_free(memory);
    zip_error_fini(&error);
  }
  counters(state, ids.size(), false);
}

// Cancelled after 500 documents: how long until the export has stopped.
void cancelHalfway(benchmark::State& state) {
  double stoppedMs = 0;
  for (auto _ : state) {
    std::optional<features::files::PeriodExport> exporting;
    exporting.emplace(
        bench::reportYear().database, request,
        [](const data::repositories::BillDetail& detail) {
          return data::bill_pdf::InvoicePdf::build(warmFonts(), detail, domain::printing::BillFormat::a4);
        },
        folder().file("cancelled.zip"));
    while (exporting->done() < 500 && exporting->next()) {
    }
    // The page's cancel test answers yes before the next document: the export ends there.
    const auto pressed = std::chrono::steady_clock::now();
    exporting.reset();
    stoppedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pressed).count();
  }
  state.counters["stopped_ms"] = stoppedMs;
  state.counters["part_left"] = fs::exists(folder().file("cancelled.zip.part")) ? 1 : 0;
}

BENCHMARK(exportCold)->Unit(benchmark::kMillisecond)->Iterations(1)->Name("export_4_days/cold");
BENCHMARK(exportWarm)->Unit(benchmark::kMillisecond)->Iterations(2)->Name("export_4_days/warm");
BENCHMARK(inMemoryBaseline)->Unit(benchmark::kMillisecond)->Iterations(2)->Name("export_4_days/baseline_in_memory");
BENCHMARK(cancelHalfway)->Unit(benchmark::kMillisecond)->Iterations(1)->Name("export_cancel_after_500");

}  // namespace
