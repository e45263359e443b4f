#include "platform/platform_services.h"

namespace tamvio::platform {

std::optional<QString> FakePlatformServices::openFile(QWidget*, const std::vector<FileFilter>& filters) {
  openFileFilters.push_back(filters);
  return openFileAnswer;
}

std::optional<QString> FakePlatformServices::saveFile(QWidget*, const QString& suggestedName,
                                                      const std::vector<FileFilter>&) {
  savedNames.push_back(suggestedName);
  return saveFileAnswer;
}

std::optional<QString> FakePlatformServices::pickFolder(QWidget*) { return pickFolderAnswer; }

QStringList FakePlatformServices::printers() { return printerNames; }

bool FakePlatformServices::print(QWidget*, const QByteArray& pdf, const QString& jobName) {
  if (printAnswer) printed.push_back({QString(), pdf, jobName});
  return printAnswer;
}

bool FakePlatformServices::printTo(const QString& printer, const QByteArray& pdf, const QString& jobName) {
  if (!printerNames.contains(printer) || !printAnswer) return false;
  printed.push_back({printer, pdf, jobName});
  return true;
}

void FakePlatformServices::previewPdf(QWidget*, const QByteArray& pdf, const QString& title) {
  previewed.emplace_back(title, pdf);
}

void FakePlatformServices::share(QWidget*, const QByteArray& content, const QString& fileName) {
  shared.push_back({content, fileName});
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
