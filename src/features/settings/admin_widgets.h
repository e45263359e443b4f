#pragma once
// What the people and devices pages share: the question before a removal and
// the chip of a removed device.
#include <string>

#include <QtCore/QString>

#include "ui/question.h"

class QLabel;

namespace tamvio::l10n {
class SettingsTexts;
}

namespace tamvio::features::settings {

// Asked before removing a person or a device: `action` is the title and the yes.
ui::Question removal(const char* key, const std::string& action, const std::string& sentence,
                     const l10n::SettingsTexts& texts);

// A small rounded label in the chip style.
QLabel* chipLabel(const QString& text, const QString& objectName);

}  // namespace tamvio::features::settings
