/*
 * Makes Tab follow the order in which widgets stand in a layout, by gathering the Tab stops from
 * the layout and linking neighbours.
 */
#include "ui/focus_chain.h"

#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

namespace tamvio::ui {
namespace {

void collectStops(QLayout* layout, std::vector<QWidget*>& stops) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (QLayout* inner = item->layout()) {
      collectStops(inner, stops);
    } else if (QWidget* widget = item->widget()) {
      if (widget->focusPolicy() & Qt::TabFocus) stops.push_back(widget);
      // The widget itself went in first, so it is reached before what it contains.
      if (widget->layout() != nullptr) collectStops(widget->layout(), stops);
    }
  }
}

}  // namespace

void chainFocus(const std::vector<QWidget*>& controls) {
  QWidget* before = nullptr;
  for (QWidget* control : controls) {
    if (control == nullptr) continue;
    if (before != nullptr) QWidget::setTabOrder(before, control);
    before = control;
  }
}

QWidget* chainFocusInLayout(QLayout* layout, QWidget* after) {
  std::vector<QWidget*> stops;
  if (after != nullptr) stops.push_back(after);
  collectStops(layout, stops);
  chainFocus(stops);
  // With nothing found, the last entry is still `after`, which counts as none.
  return stops.empty() || stops.back() == after ? nullptr : stops.back();
}

void stackInOrder(const std::vector<QWidget*>& shown) {
  // Raising makes a widget the last child, so raising them in turn leaves them in list order.
  for (QWidget* widget : shown) widget->raise();
}

}  // namespace tamvio::ui
