/*
 * Answers the platform calls from fields set beforehand and records what was asked, without
 * opening a dialog or reaching a printer. Both print and printTo take the fate of a job from
 * nextJobTaken, so one queue of answers serves them in call order.
 */
#include "platform/platform_services.h"

namespace tamvio::platform {

std::optional<QString> FakePlatformServices::openFile(QWidget*, const std::vector<FileFilter>& filters) {
  openFileFilters.push_back(filters);
  return openFileAnswer;
}

std::optional<QString> FakePlatformServices::saveFile(QWidget*, const QString& suggestedName,
                                                      const std::vector<FileFilter>& filters,
                                                      const QString& startFolder) {
  savedNames.push_back(suggestedName);
  saveAsked.push_back({suggestedName, filters, startFolder});
  return saveFileAnswer;
}

std::optional<QString> FakePlatformServices::pickFolder(QWidget*) { return pickFolderAnswer; }

QStringList FakePlatformServices::printers() { return printerNames; }

// The job is counted before a failure is thrown, so failed attempts count too. Queued answers are
// used up first: with jobAnswers {false, true} the first job is refused, the second taken, and
// later ones follow printAnswer.
bool FakePlatformServices::nextJobTaken() {
  ++printJobs;
  if (printFailure) std::rethrow_exception(printFailure);
  if (jobAnswers.empty()) return printAnswer;
  const bool taken = jobAnswers.front();
  jobAnswers.erase(jobAnswers.begin());
  return taken;
}

PrintOutcome FakePlatformServices::print(QWidget*, const std::function<QByteArray()>& makePdf,
                                         const QString& jobName, const PrintPage& page) {
  // The dialog comes first: a cancelled one makes no document.
  if (printFailure) std::rethrow_exception(printFailure);
  if (noPrinter) return PrintOutcome::noPrinter;
  // A queued answer stands for a confirmed dialog even when printAnswer is false: with jobAnswers
  // {false} the document is made and the result is notPrinted, not cancelled.
  if (!printAnswer && jobAnswers.empty()) return PrintOutcome::cancelled;
  const QByteArray pdf = makePdf();
  if (!nextJobTaken()) return PrintOutcome::notPrinted;
  printed.push_back({QString(), pdf, jobName, page});
  return PrintOutcome::printed;
}

PrintOutcome FakePlatformServices::printTo(const QString& printer, const QByteArray& pdf, const QString& jobName,
                                           const PrintPage& page) {
  // Runs before the answer is read, so the hook can still change it.
  if (printerWait) printerWait();
  // nextJobTaken comes first, so a job for an unknown printer is also counted and uses up an
  // answer.
  if (!nextJobTaken() || !printerNames.contains(printer)) return PrintOutcome::notPrinted;
  printed.push_back({printer, pdf, jobName, page});
  return PrintOutcome::printed;
}

void FakePlatformServices::previewPdf(QWidget*, const QByteArray& pdf, const QString& title) {
  previewed.emplace_back(title, pdf);
}

void FakePlatformServices::share(QWidget*, const QByteArray& content, const QString& fileName,
                                 const QString& mimeType) {
  shared.push_back({content, fileName, mimeType});
}

bool FakePlatformServices::openUrl(const QUrl& url) {
  openedUrls.push_back(url);
  return true;
}

bool FakePlatformServices::openFolder(const QString& path) {
  openedFolders.push_back(path);
  return true;
}

}  // namespace tamvio::platform
