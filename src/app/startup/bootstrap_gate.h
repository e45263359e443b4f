#pragma once
// Stands around everything the router shows and keeps the pages of an open
// business hidden until that business's set-up step has finished once: a
// centred progress indicator while it runs for the first time, the error
// view with "Try again" and "Your businesses" when it failed before ever
// completing. Once completed, later runs of the step never hide the pages.
//
// The gate holds no state of its own beyond what it is told: whoever owns
// the set-up step sets the state and listens to the two signals.
#include <QWidget>
#include <exception>

class QStackedLayout;

namespace tamvio::l10n {
class AppStartupTexts;
}

namespace tamvio::app {

class BootstrapGate : public QWidget {
  Q_OBJECT
public:
  enum class State { noBusiness, runningFirstTime, completedOnce, failed };

  // `texts` must outlive the gate (or the next setTexts).
  explicit BootstrapGate(const l10n::AppStartupTexts& texts, QWidget* parent = nullptr);
  // Another language: used from the next setState on.
  void setTexts(const l10n::AppStartupTexts& texts) { texts_ = &texts; }

  // What the router shows; the gate takes it. Null: an empty page.
  void setChild(QWidget* child);
  QWidget* child() const { return child_; }

  // For `failed`, the failure, shown with its friendly sentence and detail.
  void setState(State state, std::exception_ptr failure = nullptr);
  State state() const { return state_; }

signals:
  // "Try again": run the set-up step again.
  void retry();
  // "Your businesses": close the business, so the start page is shown.
  void yourBusinesses();

private:
  const l10n::AppStartupTexts* texts_;
  QStackedLayout* pages_;
  QWidget* childPage_;
  QWidget* progressPage_;
  QWidget* failurePage_ = nullptr;
  QWidget* child_ = nullptr;
  State state_ = State::noBusiness;
};

}  // namespace tamvio::app
