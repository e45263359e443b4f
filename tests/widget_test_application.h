#pragma once
// The widget application that widget tests paint with: register it once per
// test executable (TAMVIO_WIDGET_TEST_APPLICATION in one of its files). It is
// made before the first test unless another part already made one.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <memory>

namespace tamvio::testing {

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
