#include "ui/wheel_guard.h"

#include <QtCore/QEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

namespace tamvio::ui {
namespace {

bool isBox(const QWidget* widget) {
  return qobject_cast<const QComboBox*>(widget) != nullptr || qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

// The box a wheel over `widget` would change: the widget itself, or the box
// whose own field it is (a spin box's or an editable combo's line edit).
QWidget* boxOf(QWidget* widget) {
  if (isBox(widget)) return widget;
  QWidget* parent = widget->parentWidget();
  return parent != nullptr && !widget->isWindow() && isBox(parent) ? parent : nullptr;
}

// The next scrolling area out from `widget`, none at the window.
QAbstractScrollArea* areaAround(QWidget* widget) {
  for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->isWindow() ? nullptr : up->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) return area;
  }
  return nullptr;
}

// Hands `wheel` to `to` at the same place on the screen; whether `to` took it.
bool passOn(const QWheelEvent& wheel, QWidget* to) {
  QWheelEvent passed(to->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(), wheel.pixelDelta(),
                     wheel.angleDelta(), wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(),
                     wheel.source(), wheel.pointingDevice());
  passed.setAccepted(false);
  QApplication::sendEvent(to, &passed);
  return passed.isAccepted();
}

}  // namespace

WheelGuard::WheelGuard(QObject* parent) : QObject(parent) {}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (event->type() == QEvent::Polish) {
    // A box that takes the keyboard from the wheel would be changed by the
    // same notch: it takes it by click and Tab only.
    if (isBox(widget) && (widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) {
      widget->setFocusPolicy(Qt::StrongFocus);
    }
    return false;
  }
  if (event->type() != QEvent::Wheel) return false;
  QWidget* box = boxOf(widget);
  if (box == nullptr) return false;
  auto* wheel = static_cast<QWheelEvent*>(event);
  if (box->hasFocus()) {
    if (widget == box) return false;
    // Over the box's own field: the box steps, as it would once the field let it pass.
    passOn(*wheel, box);
    wheel->accept();
    return true;
  }
  // The areas out from the box in turn, until one scrolls (a row strip that
  // scrolls only sideways lets a notch up or down go on to the page).
  for (QAbstractScrollArea* area = areaAround(box); area != nullptr; area = areaAround(area)) {
    if (passOn(*wheel, area->viewport())) break;
  }
  wheel->accept();  // taken here: the page's areas are not handed it a second time
  return true;
}

}  // namespace tamvio::ui
