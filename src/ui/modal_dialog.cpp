/*
 * Builds a question dialog and turns its closing into something a coroutine can await. A caller
 * makes the dialog, adds and connects the buttons, awaits openUntilClosed() and then reads the
 * shared answer, which outlives the dialog and its buttons.
 */
#include "ui/modal_dialog.h"

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QCoro/QCoroFuture>

#include <memory>

namespace tamvio::ui {

QDialog* modalDialog(QWidget* parent, const char* objectName, const QString& title, QVBoxLayout** column) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(objectName);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  *column = new QVBoxLayout(dialog);
  (*column)->setContentsMargins(24, 16, 24, 24);
  (*column)->setSpacing(8);
  return dialog;
}

AnswerButtons addAnswerButtons(QDialog* dialog, QVBoxLayout* column, const QString& no, const char* noKey,
                               const QString& yes, const char* yesKey, const char* yesTone) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* keep = new QPushButton(no, dialog);
  keep->setObjectName(noKey);
  keep->setProperty("kind", "text");
  auto* go = new QPushButton(yes, dialog);
  go->setObjectName(yesKey);
  // Without a tone neither property is set, so the button keeps the look of one with no kind.
  if (yesTone != nullptr) {
    go->setProperty("kind", "filled");
    go->setProperty("tone", yesTone);
  }
  buttons->addWidget(keep);
  buttons->addWidget(go);
  column->addLayout(buttons);
  return {keep, go};
}

// The answer starts false, so closing by Escape or the window's close button counts as no. Yes
// sets it before accept(), which runs the slots of the dialog's signals at once.
std::shared_ptr<bool> answerOf(QDialog* dialog, const AnswerButtons& buttons) {
  auto answer = std::make_shared<bool>(false);
  QObject::connect(buttons.no, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(buttons.yes, &QPushButton::clicked, dialog, [dialog, answer] {
    *answer = true;
    dialog->accept();
  });
  return answer;
}

QCoro::Task<void> openUntilClosed(QDialog* dialog) {
  auto closed = std::make_shared<QPromise<void>>();
  closed->start();
  QFuture<void> finished = closed->future();
  // Relies on WA_DeleteOnClose: a dialog merely hidden on closing would leave the caller waiting.
  QObject::connect(dialog, &QObject::destroyed, [closed] { closed->finish(); });
  dialog->open();
  co_await finished;
}

}  // namespace tamvio::ui
