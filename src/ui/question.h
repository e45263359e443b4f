#pragma once
// A question put to the user as data: a title, one sentence and two answers,
// asked in a window-modal dialog; true only for yes.
#include <string>

#include <QtCore/QString>

#include <QCoro/QCoroTask>

class QWidget;

namespace tamvio::ui {

struct Question {
  // The dialog's object name; its sentence is "<key>-text", its answers
  // "<key>-no" and "<key>-yes".
  std::string key;
  QString title;  // the window's title and the heading
  QString text;
  QString no;
  QString yes;
  bool yesByDefault = false;  // Enter says yes
  int minWidth = 0;           // 0: the dialog's own
  int maxWidth = 0;
};

// Name the task before awaiting it (`auto asking = ask(...); co_await
// std::move(asking);`): GCC 12 destroys the temporaries of an awaited call
// twice.
QCoro::Task<bool> ask(QWidget* over, Question question);

}  // namespace tamvio::ui
