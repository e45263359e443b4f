// Renders every registered screen to PNG files, headless, in English and
// Hindi, light and dark: shots [FOLDER] (default build/shots).
#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <memory>

#include "core/error_log.h"
#include "l10n/app_localizations.h"
#include "screens.h"

namespace {

// A dark scheme for the shots until the application's own themes take over.
QPalette darkPalette() {
  QPalette palette;
  const QColor window(0x1C, 0x1B, 0x1F), base(0x24, 0x23, 0x28), text(0xE6, 0xE1, 0xE5);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, QColor(0x2F, 0x2D, 0x33));
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Highlight, QColor(0xD0, 0xBC, 0xFF));
  palette.setColor(QPalette::HighlightedText, QColor(0x38, 0x1E, 0x72));
  palette.setColor(QPalette::PlaceholderText, QColor(0x93, 0x8F, 0x99));
  return palette;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tamvio;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  const QPalette light = QApplication::style()->standardPalette();
  const std::filesystem::path folder = argc > 1 ? argv[1] : "build/shots";
  std::filesystem::create_directories(folder);
  const std::filesystem::path logFolder = folder / "error-log";
  std::filesystem::remove_all(logFolder);

  int written = 0;
  for (const char* language : {"en", "hi"}) {
    const auto texts = l10n::localizationsFor(language);
    for (const bool dark : {false, true}) {
      QApplication::setPalette(dark ? darkPalette() : light);
      for (const shots::Screen& screen : shots::screens()) {
        core::ErrorLog log({[&] { return logFolder; }, core::fixedClock(core::parseMoment("2025-03-07T03:35:00Z")),
                            core::fixedOffsetZone(std::chrono::minutes{330})});
        shots::ShotContext context{*texts, log, dark};
        std::unique_ptr<QWidget> widget(screen.make(context));
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        widget->resize(screen.size);
        widget->show();
        QApplication::processEvents();
        QApplication::sendPostedEvents();
        const std::string name = std::string(screen.name) + "-" + language + (dark ? "-dark" : "-light") + ".png";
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
  return 0;
}
