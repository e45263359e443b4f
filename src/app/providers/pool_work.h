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

}  // namespace tamvio::app
