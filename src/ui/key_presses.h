#pragma once
// The keyboard presses what has the focus: Enter and Return click a focused
// button or menu row as Space does, and Space, Enter and Return tap a focused
// card. Installed once on the application, so no control needs code of its
// own for it; a text field keeps its Enter.
#include <vector>

class QCoreApplication;
class QWidget;

namespace tamvio::ui {

// Idempotent: a second call adds nothing.
void installKeyPresses(QCoreApplication& application);

// Up and Down move the focus to the previous and the next of `stops` (a
// column of choices, such as cards), past hidden and disabled ones, and stay
// at either end; Tab still goes through each. The stops live as long as the
// first of them.
void arrowsMoveAmong(const std::vector<QWidget*>& stops);

}  // namespace tamvio::ui
