#pragma once
// The page that lists everything the error log holds, newest first, and lets
// the user copy, save or clear it. It follows every change of the log, so a
// failure that happens while it is open is listed at once.
#include <QWidget>
#include <functional>

#include "app/errors/error_box.h"

class QPushButton;
class QVBoxLayout;

namespace tamvio::app {

class ErrorReportScreen : public QWidget {
public:
  // `showMessage` shows a short note in the page's message bar.
  ErrorReportScreen(core::ErrorLog& log, const l10n::AppErrorsTexts& texts, SaveReport save,
                    std::function<void(const QString&)> showMessage, QWidget* parent = nullptr);
  ~ErrorReportScreen() override;

  // "2025-03-07 09:05 · /items · ×3": the entry's local time, its page when
  // known and its count when above 1.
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
};

}  // namespace tamvio::app
