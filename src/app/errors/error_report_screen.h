#pragma once
// The page that lists everything the error log holds, newest first, and lets
// the user copy, save or clear it. It follows every change of the log, so a
// failure that happens while it is open is listed at once.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/errors/error_box.h"
#include "ui/kept_rows_fwd.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamvio::app {

struct ErrorCardRow;

class ErrorReportScreen : public QWidget {
public:
  // `showMessage` shows a short note in the page's message bar.
  ErrorReportScreen(core::ErrorLog& log, const l10n::AppErrorsTexts& texts, SaveReport save,
                    std::function<void(const QString&)> showMessage, QWidget* parent = nullptr);
  ~ErrorReportScreen() override;

  // The entry's subtitle (errorSubtitle).
  static QString subtitleOf(const core::ErrorEntry& entry);

private:
  void refresh();
  std::string reportOfAll() const;

  core::ErrorLog& log_;
  const l10n::AppErrorsTexts& texts_;
  SaveReport save_;
  std::function<void(const QString&)> showMessage_;
  std::size_t listener_;
  QPushButton* copy_;
  QPushButton* saveButton_;
  QPushButton* clear_;
  QVBoxLayout* list_;
  QLabel* empty_;
  std::unique_ptr<ui::KeptRows<ErrorCardRow, std::string>> cards_;
};

}  // namespace tamvio::app
