#pragma once
// A question put to the user as data: a title, its sentences (or a list, or a
// widget of the caller's) and two answers, asked in a window-modal dialog;
// true only for yes.
#include <string>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

class QWidget;

namespace tamvio::ui {

// A sentence of the question, shown as plain text.
struct QuestionLine {
  QString text{};
  std::string name{};           // the object name; empty: none
  const char* style = nullptr;  // a text style of the theme; null: Qt's own
  const char* tone = nullptr;   // a tone of the theme; null: the text's own
};

enum class QuestionHeading {
  title,    // the title in the heading style, above the sentences
  warning,  // a warning sign beside the title in the smaller title style
  none,     // the title only in the window's bar
};

struct Question {
  // The dialog's object name; its sentence is "<key>-text", its answers
  // "<key>-no" and "<key>-yes" unless named below.
  std::string key{};
  QString title{};  // the window's title and the heading
  QString text{};   // when not empty, the first sentence
  QString no{};
  QString yes{};
  bool yesByDefault = false;  // Enter says yes
  int minWidth = 0;           // 0: the dialog's own
  int maxWidth = 0;
  std::vector<QuestionLine> lines{};  // more sentences, under `text`
  QuestionHeading heading = QuestionHeading::title;
  const char* headingStyle = "titleLarge";  // of the title heading
  std::string warningTone = "negative";     // of the warning sign: "negative" or "warning"
  bool warningTitleWraps = false;           // a long title beside the sign goes on to a second line
  const char* textStyle = "bodyMedium";     // of `text`; null: the window's own
  std::string textName{};                   // empty: "<key>-text"
  // Instead of `text`: each line after "• " in a scrolling column of a fixed
  // width, named "<bulletsName>-<index>".
  QStringList bullets{};
  std::string bulletsName{};
  // Instead of `text`: a widget of the caller's, which the dialog takes over.
  QWidget* body = nullptr;
  std::string noName{};
  std::string yesName{};
  // "error": yes is the filled button of a destructive action (the modal
  // frame only).
  const char* yesTone = nullptr;
  bool noByDefault = false;  // Enter says no
  bool noFocused = false;    // the keyboard starts on no
  // More than 0: the pickers' frame, this wide, its heading named
  // "<key>-title" and its buttons left out of Enter's default.
  int frameWidth = 0;
};

// Name the task before awaiting it (`auto asking = ask(...); co_await
// std::move(asking);`): GCC 12 destroys the temporaries of an awaited call
// twice.
QCoro::Task<bool> ask(QWidget* over, Question question);

}  // namespace tamvio::ui
