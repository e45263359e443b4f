/*
 * Settles where the program finds its own files, its server and its assets. setApplicationNames
 * has to run before applicationSupportFolder, because Qt builds that path from the organisation
 * and application names. The server address and the asset folder each have a fallback fixed at
 * compile time.
 */
#include "app/startup/application_folders.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStandardPaths>
#include <stdexcept>

#include "core/version.h"
#include "ui/qt_text.h"

#ifndef TAMVIO_DEFAULT_SERVER_URL
#define TAMVIO_DEFAULT_SERVER_URL "http://127.0.0.1:8787"
#endif
#ifndef TAMVIO_BUILD_ASSETS
#define TAMVIO_BUILD_ASSETS "assets"
#endif

namespace tamvio::app {

void setApplicationNames() {
  QCoreApplication::setOrganizationName("Tamvio");
  QCoreApplication::setApplicationName("Billing");
  QCoreApplication::setApplicationVersion(ui::qtext(core::appVersion));
  QGuiApplication::setApplicationDisplayName("Tamvio");
}

std::filesystem::path applicationSupportFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (folder.isEmpty()) throw std::runtime_error("This computer names no folder for the application's files");
  return std::filesystem::path(folder.toStdString());
}

std::string serverAddress(const char* fromEnvironment) {
  // A variable that is set but empty counts as not given.
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return TAMVIO_DEFAULT_SERVER_URL;
}

std::filesystem::path assetFile(const std::string& name) {
  const std::filesystem::path beside =
      std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "assets" / name;
  // With an error code, a check that fails yields false instead of throwing, so the build's folder
  // is used.
  std::error_code failed;
  if (std::filesystem::exists(beside, failed)) return beside;
  // Returned without looking whether the file exists there.
  return std::filesystem::path(TAMVIO_BUILD_ASSETS) / name;
}

}  // namespace tamvio::app
