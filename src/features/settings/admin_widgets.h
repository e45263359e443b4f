#pragma once
// The chip of a removed device, which the people and devices pages share.
#include <QtCore/QString>

class QLabel;

namespace tamvio::features::settings {

// A small rounded label in the chip style.
QLabel* chipLabel(const QString& text, const QString& objectName);

}  // namespace tamvio::features::settings
