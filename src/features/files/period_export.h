#pragma once
// Everything of a period in one ZIP file for the accountant: the list of
// documents and of their lines, one PDF per document, and on request the
// master lists (products, parties, payments, expenses, stock changes, staff,
// attendance). The archive is written through libzip to the target's name
// and ".part"; it takes the target's name only when complete, and the part
// file is removed when the export is cancelled or fails. Each PDF goes to a
// staging folder as soon as it is made, so a year of bills is never held in
// memory. Reads the database (parameters bound) and writes nothing to it.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QCoro/QCoroTask>

namespace tamvio::data::local {
class AppDatabase;
}
namespace tamvio::data::repositories {
struct BillDetail;
}

namespace tamvio::features::files {

// A cancelled export: the page shows nothing for it.
class ExportCancelled : public std::runtime_error {
public:
  ExportCancelled() : std::runtime_error("The export was cancelled.") {}
};

// The bytes of one document's page PDF.
using BillPdf = std::function<std::string(const data::repositories::BillDetail&)>;
using ExportStop = std::function<bool()>;
using ExportProgress = std::function<void(std::size_t done, std::size_t total)>;

struct ExportRequest {
  std::string from;  // yyyy-mm-dd, both days included
  std::string to;
  bool everything = false;  // the master lists too
};

// The archive's name of a document's PDF: "bills/", the number and ".pdf".
// The number is typed by people (a series prefix) and comes in by sync, so
// every character that could leave the folder or is not allowed in a file
// name becomes "_", and a name met before gets " (2)", " (3)"…
std::string billEntryName(std::string_view billNumber, std::set<std::string>& used);

// The steps of one export, driven by the caller between documents.
class PeriodExport {
public:
  // Reads the documents and stages "bills.csv" and "bill-lines.csv".
  // Throws what the database or the file system throws.
  PeriodExport(data::local::AppDatabase& database, ExportRequest request, BillPdf pdf, std::filesystem::path target);
  // Unless finished: the part file and the staged files removed.
  ~PeriodExport();
  PeriodExport(const PeriodExport&) = delete;
  PeriodExport& operator=(const PeriodExport&) = delete;

  std::size_t total() const;
  std::size_t done() const;
  // The next document's PDF, when its detail can be read; false when none is left.
  bool next();
  // The master lists when asked for, the archive written (stop is asked while
  // it compresses: ExportCancelled) and given the target's name.
  void finish(const ExportStop& stop);

private:
  struct State;
  std::unique_ptr<State> s_;
};

// The whole export as steps on the UI thread: before each document it asks
// `stop` (ExportCancelled when it answers yes) and reports (done, total),
// lets the event loop run, then makes that document's PDF; then reports
// (total, total) and finishes. Nothing is left at `target` unless it succeeds.
QCoro::Task<void> buildExport(data::local::AppDatabase& database, ExportStop stop, ExportRequest request,
                              ExportProgress progress, BillPdf pdf, std::filesystem::path target);

}  // namespace tamvio::features::files
