/*
 * Restores the window's place and size from the preferences when it is made and stores them again
 * when it closes. Qt's geometry is binary, so it is kept as Base64 text.
 */
#include "app/startup/main_window.h"

#include <QByteArray>
#include <QCloseEvent>

#include "ui/theme/brand_mark.h"
#include "platform/preferences.h"

namespace tamvio::app {

MainWindow::MainWindow(const QString& title, platform::Preferences& preferences, QWidget* page, QWidget* parent)
    : QMainWindow(parent), preferences_(preferences) {
  setObjectName("main-window");
  setWindowTitle(title);
  setWindowIcon(ui::theme::brandMarkIcon());
  setCentralWidget(page);
  const auto saved = preferences_.value(geometryKey);
  // The default also applies when Qt rejects the stored bytes.
  if (!saved || !restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*saved)))) {
    resize(1280, 720);
    move(10, 10);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  preferences_.setValue(geometryKey, saveGeometry().toBase64().toStdString());
  QMainWindow::closeEvent(event);
}

}  // namespace tamvio::app
