#pragma once
// The date picker of the bill page: a calendar popup under the control that
// asked for it, limited to a first and a last day. A day outside them opens
// at the nearest day inside, so the picker always opens. Enter or a double
// click picks; Escape closes without a change. Days are "yyyy-MM-dd".
#include <functional>
#include <string>

class QWidget;

namespace tamvio::features::billpage {

// `localeName` names the language of the month and day names.
void pickDay(QWidget* anchor, const std::string& localeName, const std::string& initial, const std::string& first,
             const std::string& last, std::function<void(const std::string& day)> picked);

}  // namespace tamvio::features::billpage
