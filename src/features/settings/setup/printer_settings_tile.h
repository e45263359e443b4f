#pragma once
// How bills leave this computer: the settings tile that shows the paper and
// the printer, and the dialog it opens (paper, printer, printing without
// asking, copies, the UPI QR on roll receipts). The dialog edits its own copy
// of this computer's printing preferences and stores it only on Save.
#include <QtWidgets/QPushButton>

#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"

class QLabel;

namespace tamvio::app {
struct PageContext;
struct PrintSettings;
}
namespace tamvio::l10n {
class SettingsSetupTexts;
}

namespace tamvio::features::setup {

// The tile's second line: the paper's name and "Ask each time" unless bills
// print without asking, then the printer's name (or "Printer" when none is saved).
std::string printSettingsSubtitle(const l10n::SettingsSetupTexts& texts, const app::PrintSettings& settings);

// Object name "printer-settings-tile"; it follows the saved settings.
class PrintSettingsTile : public QPushButton {
  Q_OBJECT
public:
  explicit PrintSettingsTile(app::PageContext& context, QWidget* parent = nullptr);
  ~PrintSettingsTile() override;

  // As large as its icon and two lines need (a push button alone measures only its own text).
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

private:
  void showSettings();

  app::PageContext& context_;
  app::Listening listening_;
  QLabel* subtitle_ = nullptr;
};

// Object name "printer-settings-dialog"; completes once it is gone.
QCoro::Task<void> showPrintSettingsDialog(QWidget* parent, app::PageContext& context);

// This computer's printers to choose from (object name "printer-picker"): the
// chosen printer's identifier and name, none when cancelled. PrintServiceError
// when the printing service cannot list them.
struct ChosenPrinter {
  std::string url;
  std::string name;
};
QCoro::Task<std::optional<ChosenPrinter>> pickPrinter(QWidget* parent, app::PageContext& context);

}  // namespace tamvio::features::setup
