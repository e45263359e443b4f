#pragma once
// The keyboard presses what has the focus: Enter and Return click a focused
// button or menu row as Space does, and Space, Enter and Return tap a focused
// card. Installed once on the application, so no control needs code of its
// own for it; a text field keeps its Enter.
class QCoreApplication;

namespace tamvio::ui {

// Idempotent: a second call adds nothing.
void installKeyPresses(QCoreApplication& application);

}  // namespace tamvio::ui
