#pragma once
// Runs a task nobody else awaits and keeps how it ended, for tests that turn
// the event loop until it is done.
#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace tamvio::testing {

template <typename T>
struct Outcome {
  std::optional<T> value;
  std::exception_ptr failure;
  bool done = false;
};

template <typename T>
QCoro::Task<void> keep(QCoro::Task<T> task, Outcome<T>& outcome) {
  try {
    outcome.value = co_await std::move(task);
  } catch (...) {
    outcome.failure = std::current_exception();
  }
  outcome.done = true;
}

// A task without a value: `value` is true once it ended without failing.
inline QCoro::Task<void> keepVoid(QCoro::Task<void> task, Outcome<bool>& outcome) {
  try {
    co_await std::move(task);
    outcome.value = true;
  } catch (...) {
    outcome.failure = std::current_exception();
  }
  outcome.done = true;
}

}  // namespace tamvio::testing
