#pragma once
// A screen's server action run one at a time, and the failures nobody on
// the screen handles.
#include <exception>
#include <functional>

#include <QCoro/QCoroTask>

class QWidget;

namespace tamvio::l10n {
class UiTexts;
}

namespace tamvio::ui {

// Hands the failure to the application's error handling, from the event loop.
void reportUnhandled(std::exception_ptr failure);

// setBusy(true), the action, a failure shown with showErrorOver,
// setBusy(false); nothing is touched once `screen` is gone. True when the
// action succeeded. The caller keeps the functions until it ends.
QCoro::Task<bool> runBusy(QWidget* screen, const l10n::UiTexts& texts, const std::function<void(bool)>& setBusy,
                          const std::function<QCoro::Task<void>()>& action);

}  // namespace tamvio::ui
