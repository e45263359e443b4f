#pragma once
// The widget application that widget tests paint with: register it once per
// test executable (TAMVIO_WIDGET_TEST_APPLICATION in one of its files). It is
// made before the first test unless another part already made one.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <memory>

namespace tamvio::testing {

// The one QApplication of a test executable, made on first use when no other
// part made one; the offscreen platform unless the environment names another.
// Never destroyed: tearing Qt down among the other statics at exit crashes.
inline QApplication& offscreenApplication() {
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "widget_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class WidgetTestApplication : public ::testing::Environment {
public:
  void SetUp() override {
    if (QCoreApplication::instance() == nullptr) app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

private:
  int argc_ = 1;
  char name_[16] = "widget_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

}  // namespace tamvio::testing

#define TAMVIO_WIDGET_TEST_APPLICATION                                                          \
  [[maybe_unused]] static ::testing::Environment* const tamvioWidgetTestApplication =            \
      ::testing::AddGlobalTestEnvironment(new ::tamvio::testing::WidgetTestApplication)
