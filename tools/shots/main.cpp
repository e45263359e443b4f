// Renders every registered screen to PNG files, headless, in every language
// of the catalogue, light and dark, and the pages of printed documents
// under print/: shots [FOLDER] (default build/shots).
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <memory>

#include "ui/theme/app_theme.h"
#include "core/error_log.h"
#include "l10n/app_localizations.h"
#include "print_shots.h"
#include "screens.h"

namespace {

// The offscreen platform's notes about window hints, and about a shown dialog
// drawn inside its page, say nothing about the screens.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains("propagateSizeHints") || message.contains("XDG_RUNTIME_DIR") ||
      message.contains("does not support setParent")) {
    return;
  }
  qt_message_output(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tamvio;
  qInstallMessageHandler(quietMessages);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const std::filesystem::path folder = argc > 1 ? argv[1] : "build/shots";
  std::filesystem::create_directories(folder);
  const std::filesystem::path logFolder = folder / "error-log";
  std::filesystem::remove_all(logFolder);

  // SHOTS_ONLY=<part of a name> renders only the screens whose name holds it (while working on one screen).
  const std::string only = qEnvironmentVariable("SHOTS_ONLY").toStdString();
  int written = 0;
  for (const std::string_view language : l10n::supportedLocales) {
    const auto texts = l10n::localizationsFor(language);
    for (const bool dark : {false, true}) {
      (dark ? ui::theme::AppTheme::dark(ui::theme::AppLook::royal) : ui::theme::AppTheme::light(ui::theme::AppLook::royal)).applyTo(application);
      for (const shots::Screen& screen : shots::screens()) {
        if (!only.empty() && std::string_view(screen.name).find(only) == std::string_view::npos) continue;
        std::filesystem::remove_all(logFolder);  // each screen starts with an empty log
        core::ErrorLog log({[&] { return logFolder; }, core::fixedClock(core::parseMoment("2025-03-07T03:35:00Z")),
                            core::fixedOffsetZone(std::chrono::minutes{330})});
        shots::ShotContext context{*texts, log, dark};
        std::unique_ptr<QWidget> widget(screen.make(context));
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        if (!screen.size.isEmpty()) widget->resize(screen.size);
        widget->show();
        // A few rounds: screens that lay out again once their parts have grown (the bill grid) settle first.
        for (int round = 0; round < 3; ++round) {
          QApplication::processEvents();
          QApplication::sendPostedEvents();
        }
        const std::string name = std::string(screen.name) + "-" + std::string(language) + (dark ? "-dark" : "-light") + ".png";
        if (!widget->grab().save(QString::fromStdString((folder / name).string()))) {
          std::cerr << "shots: could not write " << (folder / name) << "\n";
          return 1;
        }
        ++written;
      }
    }
  }
  std::filesystem::remove_all(logFolder);
  std::cout << "Wrote " << written << " pictures to " << folder << "\n";
  const int pages = shots::writePrintShots(folder / "print");
  if (pages < 0) return 1;
  std::cout << "Wrote " << pages << " pages of printed documents to " << (folder / "print") << "\n";
  return 0;
}
