#pragma once
// What goes into a workbook export's file: the options that may be left out
// as tick boxes, then those always in the file, ticked and disabled. Closes
// with the ticked keys (always-options included), or nothing when cancelled.
#include <QtWidgets/QDialog>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "features/reportscreen/report_catalogue_link.h"

namespace tamvio::features::reportscreen {

class WorkbookOptionsDialog : public QDialog {
public:
  // `format` is "xlsx", "csv" or "pdf"; `start` the remembered choice.
  WorkbookOptionsDialog(const l10n::ReportscreenTexts& texts, const std::vector<ScreenOption>& options,
                        const std::set<std::string>& start, const std::string& format, QWidget* parent);

  const std::set<std::string>& chosen() const { return on_; }

private:
  std::set<std::string> on_;
};

// Opens the dialog and waits: the chosen keys, or none when it was cancelled.
QCoro::Task<std::optional<std::set<std::string>>> chooseWorkbookOptions(const l10n::ReportscreenTexts& texts,
                                                                        const std::vector<ScreenOption>& options,
                                                                        const std::set<std::string>& start,
                                                                        const std::string& format, QWidget* parent);

}  // namespace tamvio::features::reportscreen
