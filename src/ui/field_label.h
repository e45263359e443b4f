#pragma once
// A form field's label above its control, filling the width.
#include <QtWidgets/QWidget>

namespace tamvio::ui {

// Lays out the label and the control in a column on the owner; the label
// is named after the owner with "-label" added.
void labelAbove(QWidget* owner, const QString& label, QWidget* control);

}  // namespace tamvio::ui
