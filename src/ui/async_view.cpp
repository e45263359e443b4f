#include "ui/async_view.h"

#include <QtWidgets/QVBoxLayout>

#include "ui/busy_indicator.h"
#include "ui/error_view.h"

namespace tamvio::ui {

AsyncView::AsyncView(const l10n::UiTexts& texts, QWidget* parent)
    : QWidget(parent), texts_(texts), column_(new QVBoxLayout(this)) {
  setObjectName("async-view");
  column_->setContentsMargins(0, 0, 0, 0);
  showLoading();
}

void AsyncView::replace(QWidget* next, State state) {
  if (shown_) {
    column_->removeWidget(shown_);
    shown_->hide();  // gone from sight now, not only once the event loop deletes it
    shown_->deleteLater();
  }
  state_ = state;
  shown_ = next;
  next->setParent(this);
  // The indicator centred; the error view centred in height only, so that its
  // texts wrap at the whole width; the data's view fills the space.
  const Qt::Alignment alignment = state == State::loading  ? Qt::AlignCenter
                                  : state == State::failed ? Qt::AlignVCenter
                                                           : Qt::Alignment();
  column_->addWidget(next, state == State::data ? 1 : 0, alignment);
  next->show();
}

void AsyncView::showLoading() { replace(new BusyIndicator(36), State::loading); }

void AsyncView::showError(const std::exception_ptr& error) { replace(new ErrorView(texts_, error), State::failed); }

void AsyncView::showData(QWidget* view) { replace(view, State::data); }

}  // namespace tamvio::ui
