#pragma once
// The form pieces the two line dialogs share: a box with its label above and
// its check text below, a box with a fixed text before or after it, and the
// decimal keypad of the amount and quantity boxes.
#include <QtCore/QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace tamvio::features::stepeditor {

// A one-line box with the object name, for decimals (a keypad hint only).
QLineEdit* decimalBox(const QString& name, QWidget* parent);
// Only the digits and "." can be typed into it.
void digitsAndDot(QLineEdit* box);

// The box as a row with its fixed texts (empty: none), each a label named
// after the box with "-prefix" or "-suffix".
QHBoxLayout* affixed(QLineEdit* box, const QString& prefix, const QString& suffix);

// Adds the label (named after the control's name with "-label") and the row
// to the column, and below them the check text's label (hidden, named with
// "-error"), which is returned.
QLabel* addField(QVBoxLayout* column, const QString& label, QWidget* control, QHBoxLayout* row, QWidget* parent);

}  // namespace tamvio::features::stepeditor
