#pragma once
// The visible texts under a widget that do not get the room they need: a
// label narrower than its text (or, wrapping, lower than its lines) and a
// button narrower than its text. The layout checks of every page share it.
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <string>
#include <vector>

#include "screen_driver.h"

namespace tamvio::features::testing {

inline std::vector<std::string> cutTexts(QWidget* top) {
  settle();
  std::vector<std::string> cut;
  const auto named = [](const QWidget* widget, const QString& text) {
    return widget->objectName().toStdString() + ": " + text.toStdString();
  };
  for (QLabel* label : top->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                        : label->sizeHint().width() <= label->width();
    if (!fits) cut.push_back(named(label, label->text()));
  }
  for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || button->text().isEmpty()) continue;
    if (button->sizeHint().width() > button->width()) cut.push_back(named(button, button->text()));
  }
  return cut;
}

}  // namespace tamvio::features::testing
