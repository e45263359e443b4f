/*
 * Two event filters turn keys into clicks and moves of the focus. KeyPresses sits on the
 * application, so it sees a key before the focused widget does, and answers for buttons and cards.
 * ArrowStops sits on a given column of widgets and steps the focus among them. Both are owned as
 * Qt children, one by the application, the other by the first stop.
 */
#include "ui/key_presses.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

#include <algorithm>

#include "ui/card.h"

namespace tamvio::ui {

namespace {

bool plainKey(const QKeyEvent& key, std::initializer_list<int> keys) {
  // Enter on the number pad comes with the keypad modifier, which is let through; with Shift or
  // Ctrl held the key is not plain.
  if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  for (const int wanted : keys) {
    if (key.key() == wanted) return true;
  }
  return false;
}

class KeyPresses : public QObject {
public:
  explicit KeyPresses(QObject* parent) : QObject(parent) { setObjectName("key-presses"); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    // Only where the key arrives first, not again as it goes up to the parents.
    auto* widget = qobject_cast<QWidget*>(watched);
    // The application's filter is also handed events of objects that are not widgets, such as
    // windows; the cast makes those null and they pass on.
    if (widget == nullptr || widget != QApplication::focusWidget() || !widget->isEnabled()) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      // A held key must not click again at each repeat. Space is missing because a button answers
      // it by itself.
      if (key.isAutoRepeat() || !plainKey(key, {Qt::Key_Return, Qt::Key_Enter})) return false;
      button->click();
      return true;
    }
    if (auto* card = qobject_cast<TapCard*>(widget)) {
      if (key.isAutoRepeat() || !plainKey(key, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})) return false;
      card->tap();
      return true;
    }
    return false;
  }
};

class ArrowStops : public QObject {
public:
  ArrowStops(std::vector<QWidget*> stops, QObject* parent) : QObject(parent), stops_(std::move(stops)) {
    for (QWidget* stop : stops_) stop->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (!plainKey(key, {Qt::Key_Up, Qt::Key_Down})) return false;
    const auto at = std::find(stops_.begin(), stops_.end(), watched);
    if (at == stops_.end()) return false;
    const int step = key.key() == Qt::Key_Down ? 1 : -1;
    // With the second of four stops disabled, Down on the first goes to the third. Up on the first
    // starts at -1, so the loop does not run.
    for (auto i = (at - stops_.begin()) + step; i >= 0 && i < static_cast<long>(stops_.size()); i += step) {
      QWidget* next = stops_[static_cast<std::size_t>(i)];
      if (next->isVisible() && next->isEnabled()) {
        // A widget that looks at the reason, as LookList does, takes these moves for Tab and
        // Backtab.
        next->setFocus(key.key() == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // A scroll area brings what Tab reaches into sight, but not this.
        for (QWidget* up = next->parentWidget(); up != nullptr; up = up->parentWidget()) {
          if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(next);
            break;
          }
        }
        break;
      }
    }
    return true;  // at an end the key stops here, not scrolling the page under the focus
  }

private:
  std::vector<QWidget*> stops_;
};

}  // namespace

void arrowsMoveAmong(const std::vector<QWidget*>& stops) {
  if (stops.empty()) return;
  new ArrowStops(stops, stops.front());
}

void installKeyPresses(QCoreApplication& application) {
  // The name given in the constructor of KeyPresses is the mark of an earlier call, so the two
  // must stay the same.
  if (application.findChild<QObject*>("key-presses", Qt::FindDirectChildrenOnly) != nullptr) return;
  application.installEventFilter(new KeyPresses(&application));
}

}  // namespace tamvio::ui
