#pragma once
// The sample shop on a database file with one of the safety pages shown on
// its own (the bill setup pages' rig), and what their tests share.
#include "setup/setup_rig.h"

#include <QtWidgets/QDialog>

namespace tamvio::features::settings::testing {

class SettingsRig : public setup::testing::SetupRig {
protected:
  // Presses the named button of the dialog and waits until the dialog is gone.
  void answer(const char* dialogName, const QString& button) {
    QDialog* dialog = dialogNamed(dialogName);
    ASSERT_NE(dialog, nullptr) << dialogName;
    click(dialog, button);
    runUntil([dialogName] { return shown<QDialog>(dialogName) == nullptr; });
    settle();
  }
  static bool isShown(QWidget* in, const QString& name) { return visible<QWidget>(in, name) != nullptr; }
  static QString labelText(QWidget* in, const QString& name) {
    auto* label = visible<QLabel>(in, name);
    return label != nullptr ? label->text() : QString("(hidden)");
  }
};

}  // namespace tamvio::features::settings::testing
