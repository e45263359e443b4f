#include "ui/focus_chain.h"

#include <QtWidgets/QWidget>

namespace tamvio::ui {

void chainFocus(const std::vector<QWidget*>& controls) {
  QWidget* before = nullptr;
  for (QWidget* control : controls) {
    if (control == nullptr) continue;
    if (before != nullptr) QWidget::setTabOrder(before, control);
    before = control;
  }
}

void stackInOrder(const std::vector<QWidget*>& shown) {
  for (QWidget* widget : shown) widget->raise();
}

}  // namespace tamvio::ui
