#pragma once
// Small pieces the side menu, the phone shell and the phone menu page share.
#include <string>

#include <QString>

#include "ui/qt_text.h"

class QLayout;
class QPushButton;
class QWidget;

namespace tamvio::features {

using ui::qtext;

// A button drawn by the layout it is given: as large as that layout needs.
QPushButton* laidOutButton(QWidget* parent);

// A flat button laid out as one row: an icon (or a blank of the same width
// when `icon` is empty), the label ("row-label", cut with "…" to the row's
// width, the whole label then the row's tool tip) and, when given, a trailing
// icon ("row-trailing"). `indent` puts a blank before the icon.
QPushButton* iconRow(const QString& icon, const QString& label, const QString& trailing, int indent = 0,
                     QWidget* parent = nullptr);

// Another label for a row made by iconRow.
void setRowLabel(QPushButton* row, const QString& label);

// Marks a row and its labels as selected (or not) for the style sheet.
void setRowSelected(QPushButton* row, bool selected);


}  // namespace tamvio::features
