#pragma once
// Helpers for tests that drive the server client: the Qt application object
// the event loop needs, and running one coroutine to its end on that loop.
#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "core/api_exception.h"

namespace tamvio::data::remote::testing {

// The application object already made (a widget test's), else one of its own.
inline QCoreApplication& application() {
  if (QCoreApplication* existing = QCoreApplication::instance()) return *existing;
  static int argc = 1;
  static char name[] = "remote_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

namespace detail {

template <typename T>
QCoro::Task<> settle(QCoro::Task<T> task, std::optional<T>& value, std::exception_ptr& error, bool& done,
                     QEventLoop& loop) {
  try {
    value.emplace(co_await std::move(task));
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
  loop.quit();
}

}  // namespace detail

// Runs the event loop until the task ends; its value, or its exception
// rethrown. A task that never ends is a hang in the code under test: the
// guard ends the test program rather than wait for ever.
template <typename T>
T run(QCoro::Task<T> task) {
  application();
  QEventLoop loop;
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
  auto settling = detail::settle(std::move(task), value, error, done, loop);
  if (!done) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      std::fprintf(stderr, "a call under test did not finish within 60 seconds\n");
      std::abort();
    });
    guard.start(std::chrono::seconds(60));
    loop.exec();
  }
  if (error) std::rethrow_exception(error);
  return std::move(*value);
}

// The ApiException that the task ends with; a task that succeeds fails the test.
template <typename T>
core::ApiException apiFailureOf(QCoro::Task<T> task) {
  try {
    run(std::move(task));
  } catch (const core::ApiException& failure) {
    return failure;
  }
  throw std::runtime_error("the call succeeded where a failure was expected");
}

}  // namespace tamvio::data::remote::testing
