#pragma once
// The wheel over a choice or a number box that does not have the keyboard
// scrolls the page under it and changes nothing: a shopkeeper scrolling down
// a bill must not change a row's unit or tax rate on the way. A box with the
// keyboard steps its value by the wheel as before. One guard, set on the
// application by the root, covers every combo box and spin box of every
// window and dialog.
#include <QtCore/QObject>

namespace tamvio::ui {

class WheelGuard : public QObject {
public:
  explicit WheelGuard(QObject* parent = nullptr);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tamvio::ui
