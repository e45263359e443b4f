#pragma once
// The one QApplication of a widget test executable, made on first use; the
// offscreen platform unless the environment names another.
#include <QApplication>

namespace tamvio::testing {

inline QApplication& offscreenApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "widget_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr) app = new QApplication(argc, argv);
  return *app;
}

}  // namespace tamvio::testing
