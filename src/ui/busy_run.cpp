/*
 * Runs a coroutine action between two busy signals, holding a failure as an exception pointer
 * until the screen is known to be alive.
 */
#include "ui/busy_run.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include "ui/message_bar.h"

namespace tamvio::ui {

void reportUnhandled(std::exception_ptr failure) {
  // Thrown from an event of its own, where the application's handler catches it.
  QTimer::singleShot(0, QCoreApplication::instance(), [failure] { std::rethrow_exception(failure); });
}

QCoro::Task<bool> runBusy(QWidget* widget, const l10n::UiTexts& texts, const std::function<void(bool)>& setBusy,
                          const std::function<QCoro::Task<void>()>& action) {
  // The screen may be destroyed while the action is suspended; this pointer then turns null.
  const QPointer<QWidget> screen(widget);
  setBusy(true);
  std::exception_ptr failure;
  try {
    QCoro::Task<void> running = action();
    co_await running;
  } catch (...) {
    failure = std::current_exception();
  }
  // Leaves before setBusy, which may reach into the destroyed screen; the result is false even if
  // the action succeeded.
  if (!screen) co_return false;
  if (failure) showErrorOver(screen, texts, failure);
  setBusy(false);
  co_return !failure;
}

}  // namespace tamvio::ui
