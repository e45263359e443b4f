#pragma once
// Setting a kept widget to what its state says, touching only what differs: a
// screen that shows its state again on every change then costs no new layout,
// repaint, lost cursor or moved focus where nothing changed.
#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace tamvio::ui {

// A label's, button's or field's text.
template <typename Widget>
void setShownText(Widget* widget, const QString& text) {
  if (widget->text() != text) widget->setText(text);
}

// A tool tip that is also what a screen reader says.
inline void setShownTip(QWidget* widget, const QString& tip) {
  if (widget->toolTip() != tip) widget->setToolTip(tip);
  if (widget->accessibleName() != tip) widget->setAccessibleName(tip);
}

inline void setShownName(QObject* object, const QString& name) {
  if (object->objectName() != name) object->setObjectName(name);
}

// Shown or hidden within its parent. A widget never shown or hidden yet
// would follow its parent, whatever isHidden says now, so it is told.
inline void setShown(QWidget* widget, bool shown) {
  if (!widget->testAttribute(Qt::WA_WState_ExplicitShowHide) || widget->isHidden() == shown) widget->setVisible(shown);
}

}  // namespace tamvio::ui
