#pragma once
// Routes every failure nobody caught into the error log: Qt's critical and
// fatal messages, a termination by an uncaught exception, exceptions that
// escape an event handler (through FailureCatchingApplication) and those of
// detached coroutines (through `detached`). The entry point makes one
// ErrorHooks before anything else of the application and keeps it for the run.
#include <QApplication>
#include <QCoroTask>
#include <exception>
#include <functional>

#include "core/error_log.h"

namespace tamvio::app {

class ErrorHooks {
public:
  // Loads the log and installs the process's message and termination hooks
  // (the hooks that were there before still run after ours).
  explicit ErrorHooks(core::ErrorLog& log);
  ~ErrorHooks();
  ErrorHooks(const ErrorHooks&) = delete;
  ErrorHooks& operator=(const ErrorHooks&) = delete;

  core::ErrorLog& log() { return log_; }

  // Shows a failure that was logged here; until set, it is only logged.
  void setPresenter(std::function<void(const core::ErrorEntry&)> presenter) { presenter_ = std::move(presenter); }

  // A failure of an action (kind "error"): logged, then shown.
  void failed(std::exception_ptr failure);

private:
  core::ErrorLog& log_;
  std::function<void(const core::ErrorEntry&)> presenter_;
};

// The application whose event handlers may throw: an exception escaping one
// is handed to the hooks instead of unwinding through Qt, which is not
// exception-safe, and the event counts as not handled.
class FailureCatchingApplication : public QApplication {
public:
  FailureCatchingApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  void setHooks(ErrorHooks* hooks) { hooks_ = hooks; }
  bool notify(QObject* receiver, QEvent* event) override;

private:
  ErrorHooks* hooks_ = nullptr;
};

// Runs a task nobody awaits; its failure goes to `failed` instead of being
// lost with the task.
void detached(QCoro::Task<> task, std::function<void(std::exception_ptr)> failed);

// The stack of the calling thread, one frame a line.
std::string currentStack();

}  // namespace tamvio::app
