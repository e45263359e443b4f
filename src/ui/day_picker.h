#pragma once
// The day picker the screens share: a calendar popup under the control that
// asked for it, limited to a first and a last day (the dates outside them
// cannot be chosen). A day outside them opens at the nearest day inside, so
// the picker always opens. The arrow keys move the day, Enter or a double
// click picks, Escape closes without a change. Days are "yyyy-MM-dd".
#include <functional>
#include <string>

class QWidget;

namespace tamvio::ui {

// `localeName` names the language of the month and day names; the calendar
// is named `objectName` for tests and the keyboard.
void pickDay(QWidget* anchor, const std::string& localeName, const std::string& initial, const std::string& first,
             const std::string& last, std::function<void(const std::string& day)> picked,
             const char* objectName = "day-picker");

}  // namespace tamvio::ui
