#pragma once
// A window-modal dialog that deletes itself when closed, and a wait for that.
#include <memory>

#include <QCoro/QCoroTask>

class QDialog;
class QPushButton;
class QString;
class QVBoxLayout;
class QWidget;

namespace tamvio::ui {

// With the object name and window title, and a column of the usual margins.
QDialog* modalDialog(QWidget* parent, const char* objectName, const QString& title, QVBoxLayout** column);

// The closing row of a question: right-aligned, a text button that says no,
// then the filled one that says yes, with their object names; in the tone
// given ("error" for a destructive action).
struct AnswerButtons {
  QPushButton* no;
  QPushButton* yes;
};
AnswerButtons addAnswerButtons(QDialog* dialog, QVBoxLayout* column, const QString& no, const char* noKey,
                               const QString& yes, const char* yesKey, const char* yesTone = nullptr);
// Closes the dialog from either button; the answer turns true only for yes.
std::shared_ptr<bool> answerOf(QDialog* dialog, const AnswerButtons& buttons);

// Opens the dialog and completes once it is gone.
QCoro::Task<void> openUntilClosed(QDialog* dialog);

}  // namespace tamvio::ui
