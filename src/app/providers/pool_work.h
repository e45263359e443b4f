#pragma once
// Work too long for the window's thread (laying out a long PDF, building a
// report over a year of bills), run on the work pool: the future gets the
// result, or the exception it threw. The work must own what it reads or
// borrow only what outlives it.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QtCore/QThreadPool>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <sqlite3.h>

#include "data/local/app_database.h"

namespace tamvio::app {

// The pool our own long work runs on. Not Qt's global pool: the window's
// painting fills large areas on that one and waits for it, so a year's report
// holding its threads would hold the window too.
QThreadPool& workPool();

template <typename Work, typename Result = std::invoke_result_t<Work&>>
QFuture<Result> onPool(Work work) {
  auto promise = std::make_shared<QPromise<Result>>();
  QFuture<Result> future = promise->future();
  promise->start();
  workPool().start([promise, work = std::move(work)]() mutable {
    try {
      promise->addResult(work());
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  return future;
}

// The file of `database` as a database of its own, opened at its first
// statement wherever that runs; none for a database in memory, which no
// other connection can see.
inline std::unique_ptr<data::local::AppDatabase> readingCopy(data::local::AppDatabase& database) {
  const char* file = sqlite3_db_filename(database.connection().handle(), "main");
  if (file == nullptr || *file == '\0') return nullptr;
  return std::make_unique<data::local::AppDatabase>(file);
}

// Tells a read on the pool that nobody waits for it any more (a report run
// overtaken by a later one, a screen closed): from then on its statements
// fail as interrupted, so it lets go of its connection and its thread early.
// Shared by the one who stops and the read; safe from any thread.
class ReadStop {
public:
  void stop() { stopped_ = true; }
  bool stopped() const { return stopped_; }

private:
  std::atomic<bool> stopped_{false};
};

// Reads that take seconds on a big business (a report over a year of bills),
// off the window's thread: `work` runs on the pool over a database of its own
// on the same file, opened, used and closed there, so the window goes on
// answering; it sees the books as committed when it starts and must write
// nothing. `stop`, when given, ends it early (see ReadStop). A database in
// memory has no second connection: the work runs here.
template <typename Work, typename Result = std::invoke_result_t<Work&, data::local::AppDatabase&>>
QCoro::Task<Result> readOnPool(data::local::AppDatabase& database, Work work, std::shared_ptr<ReadStop> stop = {}) {
  std::shared_ptr<data::local::AppDatabase> reader = readingCopy(database);
  if (!reader) co_return work(database);
  // Handed over in a holder and moved out here: a future gives its result as
  // a copy, and a year's report copied (then freed) here would hold the window.
  auto read = [reader = std::move(reader), work = std::move(work), stop]() mutable {
    if (stop) {
      // Asked every few hundred steps of a statement, so a long one ends too.
      sqlite3_progress_handler(
          reader->connection().handle(), 200,
          [](void* flag) { return static_cast<const ReadStop*>(flag)->stopped() ? 1 : 0; }, stop.get());
    }
    try {
      auto result = std::make_shared<Result>(work(*reader));
      reader.reset();
      return result;
    } catch (...) {
      reader.reset();  // closed before the stop it asks goes
      throw;
    }
  };
  QFuture<std::shared_ptr<Result>> future = onPool(std::move(read));
  const std::shared_ptr<Result> result = co_await future;
  co_return std::move(*result);
}

// onPool for work of no value, as a task that ends when the work has, with
// what it threw: the form the layers beneath take to run work apart.
inline QCoro::Task<void> runOnPool(std::function<void()> work) {
  QFuture<bool> running = onPool([work = std::move(work)] {
    work();
    return true;
  });
  co_await running;
  running.result();  // passes on what the work threw
}

}  // namespace tamvio::app
