#include "ui/key_presses.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include "ui/card.h"

namespace tamvio::ui {

namespace {

bool plainKey(const QKeyEvent& key, std::initializer_list<int> keys) {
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
    if (widget == nullptr || widget != QApplication::focusWidget() || !widget->isEnabled()) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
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

}  // namespace

void installKeyPresses(QCoreApplication& application) {
  if (application.findChild<QObject*>("key-presses", Qt::FindDirectChildrenOnly) != nullptr) return;
  application.installEventFilter(new KeyPresses(&application));
}

}  // namespace tamvio::ui
