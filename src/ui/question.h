#pragma once
// A question put to the user as data: a title, one sentence (or a list of
// lines) and two answers, asked in a window-modal dialog; true only for yes.
#include <string>

#include <QtCore/QString>
#include <QtCore/QStringList>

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
  // A warning: the sign in this tone of the theme ("negative", "warning")
  // beside a heading in the smaller title style, the text in the window's
  // own. Empty: a plain question.
  std::string warning{};
  // Shown instead of the sentence: each line after "• " in a scrolling
  // column of a fixed width, named "<linesName>-<index>".
  QStringList lines{};
  std::string linesName{};
  // Names instead of "<key>-text", "<key>-no" and "<key>-yes", for the
  // questions whose parts were named before the kit had them.
  std::string textName{};
  std::string noName{};
  std::string yesName{};
};

// Name the task before awaiting it (`auto asking = ask(...); co_await
// std::move(asking);`): GCC 12 destroys the temporaries of an awaited call
// twice.
QCoro::Task<bool> ask(QWidget* over, Question question);

}  // namespace tamvio::ui
