/*
 * Switches a stacked layout between the router's child, a progress indicator and a failure view.
 * The child and progress pages are made once and kept, while the failure page is built anew for
 * each failure and removed by the next setState. Hiding the child page does not destroy the child,
 * so it comes back as it was.
 */
#include "app/startup/bootstrap_gate.h"

#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "l10n/areas/app_startup.h"
#include "ui/busy_indicator.h"
#include "ui/error_view.h"
#include "ui/narrow.h"
#include "ui/qt_text.h"

namespace tamvio::app {

using ui::qtext;

BootstrapGate::BootstrapGate(const l10n::AppStartupTexts& texts, QWidget* parent)
    : QWidget(parent), texts_(&texts), pages_(new QStackedLayout(this)), childPage_(new QWidget),
      progressPage_(new QWidget) {
  auto* childLayout = new QVBoxLayout(childPage_);
  childLayout->setContentsMargins(0, 0, 0, 0);
  progressPage_->setObjectName("bootstrap-progress");
  auto* progressLayout = new QVBoxLayout(progressPage_);
  progressLayout->addWidget(new ui::BusyIndicator, 0, Qt::AlignCenter);
  // The first page added becomes the current one, which agrees with the initial state noBusiness.
  pages_->addWidget(childPage_);
  pages_->addWidget(progressPage_);
}

void BootstrapGate::setChild(QWidget* child) {
  if (child_ != nullptr) {
    childPage_->layout()->removeWidget(child_);
    // Deletion waits for the event loop, so a child whose own event led to this call is not
    // destroyed in the middle of handling it.
    child_->deleteLater();
  }
  child_ = child;
  if (child_ != nullptr) childPage_->layout()->addWidget(child_);
}

void BootstrapGate::setState(State state, std::exception_ptr failure) {
  state_ = state;
  // Done for every new state, so a second failure in a row gets a page with its own exception. The
  // click on a button of this page may be what led here, hence the delayed deletion.
  if (failurePage_ != nullptr) {
    pages_->removeWidget(failurePage_);
    failurePage_->deleteLater();
    failurePage_ = nullptr;
  }
  switch (state) {
    case State::noBusiness:
    case State::completedOnce:
      pages_->setCurrentWidget(childPage_);
      return;
    case State::runningFirstTime:
      pages_->setCurrentWidget(progressPage_);
      return;
    case State::failed:
      // Only a failure goes on to build a page below; the other states have returned.
      break;
  }
  auto* again = new QPushButton(qtext(texts_->retry()));
  again->setObjectName("bootstrap-retry");
  again->setProperty("filled", true);
  connect(again, &QPushButton::clicked, this, &BootstrapGate::retry);
  auto* businesses = new QPushButton(qtext(texts_->yourBusinesses()));
  businesses->setObjectName("bootstrap-your-businesses");
  businesses->setProperty("kind", "outlined");
  connect(businesses, &QPushButton::clicked, this, &BootstrapGate::yourBusinesses);
  // The view takes only the height it needs, in the middle of the page.
  failurePage_ = new QWidget;
  failurePage_->setObjectName("bootstrap-failure");
  auto* middle = new QVBoxLayout(failurePage_);
  middle->addStretch(1);
  middle->addWidget(new ui::Narrow(new ui::ErrorView(*texts_, failure, {again, businesses})));
  middle->addStretch(1);
  pages_->addWidget(failurePage_);
  pages_->setCurrentWidget(failurePage_);
}

}  // namespace tamvio::app
