#pragma once
// What the tests of the window, the start-up pages and the error box share:
// the widget application of the run, and an error log in a folder of its
// own with a clock the test sets.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "../../widget_test_application.h"
#include "core/error_log.h"

namespace tamvio::app::testing {

class ShellTest : public ::testing::Test {
protected:
  void SetUp() override {
    tamvio::testing::offscreenApplication();
    folder_ = std::filesystem::temp_directory_path() /
              ("tamvio-shell-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    log_ = std::make_unique<core::ErrorLog>(core::ErrorLog::Options{
        [this] { return folder_; }, [this] { return now_; }, core::fixedOffsetZone(std::chrono::minutes{330})});
    log_->setSystemName([] { return std::string("linux test"); });
  }
  void TearDown() override {
    log_.reset();
    std::filesystem::remove_all(folder_);
  }

  template <typename T = QPushButton>
  static T* find(const QWidget& root, const char* name) {
    T* found = root.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  std::filesystem::path folder_;
  core::Moment now_ = core::parseMoment("2025-03-07T03:35:40Z");  // 09:05:40 in India
  std::unique_ptr<core::ErrorLog> log_;
};

}  // namespace tamvio::app::testing
