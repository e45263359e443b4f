/*
 * Hands one PDF to a CUPS queue in the order CUPS needs: find the destination, create a job with
 * its options, start a document, write the bytes, finish. A job that cannot be created throws
 * PrintServiceError with CUPS's own message; the other failures handled here come back as
 * notPrinted. If starting or writing the document fails, the job is cancelled so that it does not
 * stay queued without its content.
 */
#include <cups/cups.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/platform_services.h"

namespace tamvio::platform {
namespace {

// PDF points in a millimetre, about 2.835.
constexpr double kMillimetre = 72.0 / 25.4;

// cupsAddOption may move the list and returns the new count, so both fields change together. Do
// not copy an Options: both copies would free one list.
struct Options {
  int count = 0;
  cups_option_t* list = nullptr;
  ~Options() { cupsFreeOptions(count, list); }
  void add(const char* name, const std::string& value) { count = cupsAddOption(name, value.c_str(), count, &list); }
};

// The media name CUPS knows for a page, by its size in whole millimetres.
std::string mediaOf(const PrintPage& page) {
  // Rounding absorbs sizes given in whole points: 595 by 842 comes to 209.9 by 297.04 and is still
  // A4. A page of 100 by 150 mm becomes "custom_100x150mm_100x150mm".
  const long width = std::lround(page.width / kMillimetre);
  const long height = std::lround(page.height / kMillimetre);
  if (width == 210 && height == 297) return "iso_a4_210x297mm";
  if (width == 148 && height == 210) return "iso_a5_148x210mm";
  return "custom_" + std::to_string(width) + "x" + std::to_string(height) + "mm_" + std::to_string(width) + "x" +
         std::to_string(height) + "mm";
}

}  // namespace

PrintOutcome sendToCups(const QString& queue, const QByteArray& pdf, const QString& jobName, const PrintPage& page,
                        int copies) {
  // The queue's name goes to CUPS as data of its own request, never through a shell.
  const std::string name = queue.toStdString();
  if (name.empty() || name.find('\0') != std::string::npos) return PrintOutcome::notPrinted;
  std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)> destination(
      cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr), [](cups_dest_t* d) { cupsFreeDests(1, d); });
  if (!destination) return PrintOutcome::notPrinted;

  Options options;
  options.add("copies", std::to_string(copies < 1 ? 1 : copies));
  if (page.isRoll()) {
    // The PDF's pages are already as long as their content: printed as they are.
    options.add("print-scaling", "none");
  } else if (page.width > 0 && page.height > 0) {
    options.add("media", mediaOf(page));
  }
  const std::string title = jobName.toStdString();
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, destination->name, title.c_str(), options.count, options.list);
  if (job == 0) throw PrintServiceError(cupsLastErrorString());
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, destination->name, job, title.c_str(), CUPS_FORMAT_PDF, 1) !=
      HTTP_STATUS_CONTINUE) {
    cupsCancelJob(destination->name, job);
    return PrintOutcome::notPrinted;
  }
  if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), static_cast<size_t>(pdf.size())) !=
      HTTP_STATUS_CONTINUE) {
    // The document request is still open on this connection, so it is ended before the cancel
    // request is sent.
    cupsFinishDocument(CUPS_HTTP_DEFAULT, destination->name);
    cupsCancelJob(destination->name, job);
    return PrintOutcome::notPrinted;
  }
  const ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, destination->name);
  // The IPP success codes end at this value. Printed means that CUPS took the document, not that
  // paper has come out.
  return status <= IPP_STATUS_OK_EVENTS_COMPLETE ? PrintOutcome::printed : PrintOutcome::notPrinted;
}

}  // namespace tamvio::platform
