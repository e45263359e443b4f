#include "app/errors/error_hooks.h"

#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace tamvio::app {

namespace {

// Qt's message hook and the termination hook are plain functions: they reach
// the hooks of this run through this one slot, set while an ErrorHooks lives.
ErrorHooks* installedHooks = nullptr;
QtMessageHandler previousMessageHandler = nullptr;
std::terminate_handler previousTerminate = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if ((type == QtCriticalMsg || type == QtFatalMsg) && installedHooks != nullptr) {
    installedHooks->log().record(message.toStdString(), currentStack());
  }
  if (previousMessageHandler != nullptr) {
    previousMessageHandler(type, context, message);
  } else {
    qt_message_output(type, context, message);  // Qt's own output; a fatal message still ends the run there
  }
}

void recordTermination() {
  if (installedHooks != nullptr) {
    const std::exception_ptr failure = std::current_exception();
    installedHooks->log().record(failure ? core::ErrorLog::describe(failure) : std::string("terminated"),
                                 currentStack());
  }
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

QCoro::Task<> guarded(QCoro::Task<> task, std::function<void(std::exception_ptr)> failed) {
  try {
    co_await std::move(task);
  } catch (...) {
    failed(std::current_exception());
  }
}

}  // namespace

std::string currentStack() {
  void* frames[48];
  const int count = ::backtrace(frames, 48);
  std::unique_ptr<char*, void (*)(void*)> names(::backtrace_symbols(frames, count), std::free);
  std::string stack;
  for (int i = 1; names && i < count; ++i) {  // without this function's own frame
    stack += names.get()[i];
    stack += '\n';
  }
  return stack;
}

ErrorHooks::ErrorHooks(core::ErrorLog& log) : log_(log) {
  log_.load();
  installedHooks = this;
  previousMessageHandler = qInstallMessageHandler(recordMessage);
  previousTerminate = std::set_terminate(recordTermination);
}

ErrorHooks::~ErrorHooks() {
  qInstallMessageHandler(previousMessageHandler);
  std::set_terminate(previousTerminate);
  installedHooks = nullptr;
}

void ErrorHooks::failed(std::exception_ptr failure) {
  const core::ErrorEntry entry = log_.record(core::ErrorLog::describe(failure));
  if (presenter_) presenter_(entry);
}

bool FailureCatchingApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    if (hooks_ == nullptr) throw;
    hooks_->failed(std::current_exception());
    return false;
  }
}

void detached(QCoro::Task<> task, std::function<void(std::exception_ptr)> failed) {
  // The wrapper runs on by itself once dropped, and frees itself when done.
  guarded(std::move(task), std::move(failed));
}

}  // namespace tamvio::app
