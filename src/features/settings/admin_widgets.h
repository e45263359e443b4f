#pragma once
// Small parts the people and devices pages share: the question before a
// removal and the chip of a removed device.
#include <string>

#include <QCoro/QCoroTask>
#include <QtCore/QString>

class QLabel;
class QWidget;

namespace tamvio::features::settings {

// A title, one sentence, a dismissing text button ("<name>-no") and a filled
// confirming one ("<name>-yes"); true only for yes. The texts are taken by
// value: GCC 12 destroys temporaries inside an awaited call twice, so callers
// name the task before they wait on it.
QCoro::Task<bool> confirm(QWidget* page, const char* name, std::string title, std::string sentence, std::string no,
                          std::string yes);

// A small rounded label in the chip style.
QLabel* chipLabel(const QString& text, const QString& objectName);

}  // namespace tamvio::features::settings
