#pragma once
// Work too long for the window's thread (laying out a long PDF), run on the
// global pool: the future gets the result, or the exception it threw. The
// work must own what it reads or borrow only what outlives it.
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QtCore/QThreadPool>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <functional>

namespace tamvio::app {

template <typename Work, typename Result = std::invoke_result_t<Work&>>
QFuture<Result> onPool(Work work) {
  auto promise = std::make_shared<QPromise<Result>>();
  QFuture<Result> future = promise->future();
  promise->start();
  QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
    try {
      promise->addResult(work());
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  return future;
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
