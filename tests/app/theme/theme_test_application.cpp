// The widget application the theme's tests paint with, made once before the
// first test unless another part of this executable already made one.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <memory>

namespace {

class WidgetApplication : public ::testing::Environment {
public:
  void SetUp() override {
    if (QCoreApplication::instance() == nullptr) app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

private:
  int argc_ = 1;
  char name_[16] = "app_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new WidgetApplication);

}  // namespace
