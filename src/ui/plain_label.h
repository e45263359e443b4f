#pragma once
// A label that shows its text exactly, never as markup (names, notes and
// amounts come from users and the books), in a text style and tone of the theme.
#include <string>

#include <QtCore/QString>

class QLabel;
class QWidget;

namespace tamvio::ui {

// How the label looks; null and false leave Qt's own.
struct LabelLook {
  const char* style = nullptr;  // a text style of the theme, as setTextStyle takes it
  const char* tone = nullptr;   // a tone of the theme, as setTone takes it
  bool wraps = false;
  const char* name = nullptr;  // the object name that tests and style rules find it by
};

QLabel* plainLabel(const QString& text, const LabelLook& look = {}, QWidget* parent = nullptr);
// The text in UTF-8.
QLabel* plainLabel(const std::string& text, const LabelLook& look = {}, QWidget* parent = nullptr);

}  // namespace tamvio::ui
