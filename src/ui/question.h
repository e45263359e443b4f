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
  // "<key>-no" and "<key>-yes" unless named below.
  std::string key;
  QString title;  // the window's title and the heading
  QString text;
  QString no;
  QString yes;
  bool yesByDefault = false;  // Enter says yes
  int minWidth = 0;           // 0: the dialog's own
  int maxWidth = 0;
  std::string noKey{};   // empty: "<key>-no"
  std::string yesKey{};  // empty: "<key>-yes"
  std::string headingStyle = "titleLarge";
  // Shown under the heading instead of the sentence (a list, say); the dialog takes it over.
  QWidget* body = nullptr;
};

// Name the task before awaiting it (`auto asking = ask(...); co_await
// std::move(asking);`): GCC 12 destroys the temporaries of an awaited call
// twice.
QCoro::Task<bool> ask(QWidget* over, Question question);

}  // namespace tamvio::ui
