#pragma once
// A window-modal dialog that deletes itself when closed, and a wait for that.
#include <QCoro/QCoroTask>

class QDialog;
class QString;
class QVBoxLayout;
class QWidget;

namespace tamvio::features::sharing {

// With the object name and window title, and a column of the usual margins.
QDialog* modalDialog(QWidget* parent, const char* objectName, const QString& title, QVBoxLayout** column);

// Opens the dialog and completes once it is gone.
QCoro::Task<void> openUntilClosed(QDialog* dialog);

}  // namespace tamvio::features::sharing
