#pragma once
// Setting a kept widget to what its state says, touching only what differs:
// an unchanged redraw costs nothing, relays nothing out and moves no focus.
#include <vector>

#include <QtCore/QString>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

namespace tamvio::features::items {

inline void showText(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}
inline void showText(QAbstractButton* button, const QString& text) {
  if (button->text() != text) button->setText(text);
}
// A tool tip that is also what a screen reader says.
inline void showTip(QWidget* widget, const QString& tip) {
  if (widget->toolTip() != tip) widget->setToolTip(tip);
  if (widget->accessibleName() != tip) widget->setAccessibleName(tip);
}
inline void showName(QObject* object, const QString& name) {
  if (object->objectName() != name) object->setObjectName(name);
}
// Shown or hidden within its parent. A widget never shown or hidden yet
// would follow its parent, whatever isHidden says now, so it is told.
inline void showIf(QWidget* widget, bool shown) {
  if (!widget->testAttribute(Qt::WA_WState_ExplicitShowHide) || widget->isHidden() == shown) widget->setVisible(shown);
}

// Tab visits the widgets in this order (null ones left out): kept rows made
// later than what follows them would otherwise come last.
inline void chainTabs(const std::vector<QWidget*>& widgets) {
  QWidget* before = nullptr;
  for (QWidget* widget : widgets) {
    if (widget == nullptr) continue;
    if (before != nullptr) QWidget::setTabOrder(before, widget);
    before = widget;
  }
}

}  // namespace tamvio::features::items
