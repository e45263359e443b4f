#pragma once
// Waiting for a dialog's own result, such as a picker's choice.
#include <memory>
#include <type_traits>

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include "ui/modal_dialog.h"

namespace tamvio::ui {

// Opens the dialog (it goes when closed) and completes with the result it
// closed with: its `result()` as it closed.
template <typename Dialog>
auto resultOf(Dialog* dialog) -> QCoro::Task<std::decay_t<decltype(dialog->result())>> {
  using Result = std::decay_t<decltype(dialog->result())>;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto chosen = std::make_shared<Result>();
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, chosen] { *chosen = dialog->result(); });
  co_await openUntilClosed(dialog);
  co_return *chosen;
}

}  // namespace tamvio::ui
