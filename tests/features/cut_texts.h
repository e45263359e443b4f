#pragma once
// Whether every visible text under a page or dialog gets the room it needs:
// a label's whole text (or wrapped lines), a button's text; the layout tests
// of every area share this one check.
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

#include "screen_driver.h"

namespace tamvio::features::testing {

// The visible texts under `top` that do not get the room they need.
inline std::vector<std::string> cutTexts(QWidget* top) {
  settle();
  std::vector<std::string> cut;
  for (QLabel* label : top->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                        : label->sizeHint().width() <= label->width();
    if (!fits) cut.push_back(label->objectName().toStdString() + ": " + label->text().toStdString());
  }
  for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || button->text().isEmpty()) continue;
    if (button->sizeHint().width() > button->width())
      cut.push_back(button->objectName().toStdString() + ": " + button->text().toStdString());
  }
  return cut;
}

}  // namespace tamvio::features::testing
