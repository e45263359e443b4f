#pragma once
// The only page of a second copy started while the first still runs: it tells
// the user to go back to the open window, and its Close ends this copy. It
// reads nothing from storage and makes no provider, database or network object.
#include <QApplication>
#include <QWidget>

namespace tamvio::l10n {
class AppStartupTexts;
}

namespace tamvio::app {

class AlreadyOpenPage : public QWidget {
  Q_OBJECT
public:
  explicit AlreadyOpenPage(const l10n::AppStartupTexts& texts, QWidget* parent = nullptr);

signals:
  void closeRequested();
};

// Shows the page in its own window in the computer's preferred language;
// returns the exit code, 0 when the user pressed Close or closed the window.
int runAlreadyOpenApp(QApplication& app);

}  // namespace tamvio::app
