#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace tamvio::platform {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("tamvio-lock-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()) / "Tamvio" / "Billing";
    std::filesystem::remove_all(folder_.parent_path().parent_path());
  }
  void TearDown() override { std::filesystem::remove_all(folder_.parent_path().parent_path()); }

  // Whether another process gets the lock now: a child tries once and says so in its exit code.
  bool anotherProcessAcquires() const {
    const pid_t child = ::fork();
    if (child == 0) {
      SingleInstance other;
      bool held = false;
      try {
        held = other.acquire(folder_);
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(held ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 3);
    return WEXITSTATUS(status) == 0;
  }

  std::filesystem::path folder_;
};

TEST_F(SingleInstanceTest, ASecondProcessIsRefusedWhileTheFirstHoldsTheLock) {
  EXPECT_TRUE(anotherProcessAcquires());  // nobody holds it: the child gets it and lets go by ending
  SingleInstance lock;
  ASSERT_TRUE(lock.acquire(folder_));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "billing.lock"));
  EXPECT_FALSE(anotherProcessAcquires());
  EXPECT_TRUE(lock.acquire(folder_));  // again in the same process: still held, not opened again
  EXPECT_FALSE(anotherProcessAcquires());
}

TEST_F(SingleInstanceTest, AKilledHolderFreesTheLock) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    SingleInstance lock;
    const char held = lock.acquire(folder_) ? 'y' : 'n';
    (void)!::write(ready[1], &held, 1);
    ::pause();  // holds the lock until killed
    ::_exit(0);
  }
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');
  SingleInstance lock;
  EXPECT_FALSE(lock.acquire(folder_));
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_TRUE(lock.acquire(folder_));  // the stale file stays, its lock does not
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(SingleInstanceTest, NeverTruncatesOrWritesTheFile) {
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ / "billing.lock") << "left by an older copy";
  const auto size = std::filesystem::file_size(folder_ / "billing.lock");
  SingleInstance lock;
  ASSERT_TRUE(lock.acquire(folder_));
  EXPECT_EQ(std::filesystem::file_size(folder_ / "billing.lock"), size);
}

TEST_F(SingleInstanceTest, AFolderThatCannotBeMadeIsAFailureNotARefusal) {
  std::filesystem::create_directories(folder_.parent_path());
  std::ofstream(folder_) << "a file where the folder should be";
  SingleInstance lock;
  EXPECT_THROW(lock.acquire(folder_), std::filesystem::filesystem_error);
}

}  // namespace
}  // namespace tamvio::platform
