#pragma once
// The printer and the number of copies, asked before a print. Ours rather
// than Qt's print dialog, whose many texts and CUPS options would show in
// English whatever language the application speaks.
#include <QtWidgets/QDialog>

class QComboBox;
class QSpinBox;

namespace tamvio::l10n {
class PlatformTexts;
}

namespace tamvio::platform {

class PrintChoiceDialog : public QDialog {
public:
  // `printers` in the order shown; `preferred` is chosen when among them.
  PrintChoiceDialog(const QStringList& printers, const QString& preferred, const l10n::PlatformTexts& texts,
                    QWidget* parent = nullptr);

  QString printer() const;
  int copies() const;

private:
  QComboBox* printers_ = nullptr;
  QSpinBox* copies_ = nullptr;
};

}  // namespace tamvio::platform
