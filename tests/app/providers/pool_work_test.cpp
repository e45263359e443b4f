// Reads on the pool over a database of their own: what they see, where they
// run, and a stop that ends a long statement nobody waits for any more.
#include "app/providers/pool_work.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

#include "../../widget_test_application.h"
#include "../support/task_outcome.h"
#include "data/local/sql/connection.h"

namespace tamvio::app {
namespace {

using data::local::AppDatabase;

std::int64_t stateRows(AppDatabase& database) {
  data::sql::Statement count(database.connection(), "SELECT count(*) FROM local_state");
  count.step();
  return count.integer(0);
}

struct Seen {
  std::int64_t rows = 0;
  std::thread::id thread;
};

TEST(ReadOnPool, ReadsTheCommittedBooksOnAnotherThreadWhileTheWindowsConnectionHoldsAWrite) {
  tamvio::testing::offscreenApplication();
  QTemporaryDir folder;
  AppDatabase database(folder.filePath("business.sqlite").toStdString());
  database.setState("kept", "1");
  data::sql::Transaction uncommitted(database.connection());
  database.setState("not-yet", "2");

  const Seen seen = QCoro::waitFor(readOnPool(database, [](AppDatabase& reading) {
    return Seen{stateRows(reading), std::this_thread::get_id()};
  }));
  EXPECT_EQ(seen.rows, 1);
  EXPECT_NE(seen.thread, std::this_thread::get_id());
  EXPECT_EQ(stateRows(database), 2);  // the window's own connection goes on as before
}

TEST(ReadOnPool, ADatabaseInMemoryIsReadHere) {
  tamvio::testing::offscreenApplication();
  AppDatabase database(":memory:");
  database.setState("kept", "1");
  const Seen seen = QCoro::waitFor(readOnPool(database, [](AppDatabase& reading) {
    return Seen{stateRows(reading), std::this_thread::get_id()};
  }));
  EXPECT_EQ(seen.rows, 1);
  EXPECT_EQ(seen.thread, std::this_thread::get_id());
}

TEST(ReadOnPool, AStopEndsTheStatementUnderWayAsInterrupted) {
  tamvio::testing::offscreenApplication();
  QTemporaryDir folder;
  AppDatabase database(folder.filePath("business.sqlite").toStdString());
  auto started = std::make_shared<std::promise<void>>();
  std::future<void> reading = started->get_future();
  auto stop = std::make_shared<ReadStop>();
  // Minutes of counting unless it is stopped.
  QCoro::Task<std::int64_t> counting = readOnPool(
      database,
      [started](AppDatabase& on) {
        started->set_value();
        data::sql::Statement count(on.connection(),
                                   "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT 4000000000) "
                                   "SELECT count(*) FROM n");
        count.step();
        return count.integer(0);
      },
      stop);
  tamvio::testing::Outcome<std::int64_t> outcome;
  QCoro::Task<void> kept = tamvio::testing::keep(std::move(counting), outcome);
  reading.wait();
  stop->stop();
  while (!outcome.done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_FALSE(outcome.value.has_value()) << "the count ran to its end";
  ASSERT_TRUE(outcome.failure);
  try {
    std::rethrow_exception(outcome.failure);
  } catch (const data::sql::SqlError& error) {
    EXPECT_EQ(error.code() & 0xff, SQLITE_INTERRUPT);
  }
  // The file is free for the next read.
  EXPECT_EQ(QCoro::waitFor(readOnPool(database, [](AppDatabase& on) { return stateRows(on); })), 0);
}

// Qt's painting fills large areas on its global pool and waits for it: work of
// ours that held every thread there would hold the window's painting as long.
TEST(OnPool, LeavesQtsOwnPoolFreeWhileEveryWorkerIsBusy) {
  tamvio::testing::offscreenApplication();
  const int workers = std::max(workPool().maxThreadCount(), QThreadPool::globalInstance()->maxThreadCount());
  struct Held {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<QFuture<bool>> busy;
    ~Held() {
      release.set_value();
      for (auto& one : busy) one.waitForFinished();
    }
  } held;
  for (int i = 0; i < workers; ++i) {
    held.busy.push_back(onPool([released = held.released] {
      released.wait();
      return true;
    }));
  }
  while (workPool().activeThreadCount() < std::min(workers, workPool().maxThreadCount())) std::this_thread::yield();
  EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
}

}  // namespace
}  // namespace tamvio::app
