#pragma once
// The box that stands in place of a part of a page that failed to build, and
// the same box in a small window for a failure of an action. It tells the
// user that this part cannot be shown, shows the failure's text, and offers
// to copy the error report, to save it as a text file and to try again. The
// rest of the page keeps working; nothing is sent anywhere by itself.
//
// The box needs neither a text catalogue nor the application around it: it
// falls back to English, and without a way to save files it shows no Save.
#include <QByteArray>
#include <QFrame>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/error_log.h"

class QLabel;
class QPushButton;

namespace tamvio::l10n {
class AppLocalizations;
class AppErrorsTexts;
}

namespace tamvio::app {

// "tamvio-error-2025-03-07-0905.txt" for 7 March 2025 at 09:05 local time.
std::string errorFileName(core::LocalDateTime now);

// Offers the user to save bytes under a proposed file name (a save dialog).
using SaveReport = std::function<void(const QByteArray& bytes, const QString& proposedName)>;

struct Failure {
  std::string description;  // ErrorLog::describe of the failure
  std::string stack;
};

struct ErrorBoxActions {
  SaveReport save;             // none: no Save button
  std::function<void()> retry; // none: no Try again button
};

class ErrorBox : public QFrame {
  Q_OBJECT
public:
  // `entry` is the log's entry of this failure when it has one; without it
  // the box shows the failure's own text and records it before the report is
  // copied or saved, so the report always holds it. `texts` may be null.
  ErrorBox(core::ErrorLog& log, std::optional<core::ErrorEntry> entry, Failure failure,
           const l10n::AppLocalizations* texts, ErrorBoxActions actions, QWidget* parent = nullptr);
  ~ErrorBox() override;

  // The report of this one failure.
  std::string reportText();

protected:
  void changeEvent(QEvent* event) override;

private:
  void copy();
  void save();
  void applyColours();

  core::ErrorLog& log_;
  std::optional<core::ErrorEntry> entry_;
  Failure failure_;
  std::unique_ptr<l10n::AppLocalizations> english_;
  const l10n::AppErrorsTexts* texts_;
  ErrorBoxActions actions_;
  QString message_;
  QLabel* messageLabel_ = nullptr;
  QPushButton* copyButton_ = nullptr;
  bool copied_ = false;
  bool darkColours_ = false;
};

// The box for a failure: the newest log entry when its message is this
// failure's masked text, else none.
ErrorBox* errorBoxFor(core::ErrorLog& log, Failure failure, const l10n::AppLocalizations* texts,
                      ErrorBoxActions actions, QWidget* parent = nullptr);

// Holds one child and never spills over its neighbours: it asks for 520 × 260
// logical pixels where it may grow, takes whatever fixed slot it is given
// (down to nothing), and clips its child to itself.
class FitBox : public QWidget {
public:
  explicit FitBox(QWidget* child, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {520, 260}; }
  QSize minimumSizeHint() const override { return {0, 0}; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  QWidget* child_;
};

// A small window with the box of a failure that no page part catches (an
// action of a button, a background task); its Try again closes it.
void showErrorWindow(core::ErrorLog& log, const core::ErrorEntry& entry, const l10n::AppLocalizations* texts,
                     SaveReport save, QWidget* parent);

}  // namespace tamvio::app
