/*
 * Runs one asynchronous request at a time for a page and swaps the widget that shows its outcome.
 * reload() numbers the request and starts fetch(), which stores an answer or an exception and then
 * calls redraw() and emits settled(). redraw() can also be called alone, and then it works from
 * the stored state without a request.
 */
#include "features/settings/server_answer_view.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "l10n/areas/settings.h"
#include "ui/busy_indicator.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "display/friendly_error.h"
#include "ui/empty_state.h"
#include "ui/qt_text.h"

namespace tamvio::features::settings {

using ui::qtext;

ServerAnswerView::ServerAnswerView(const char* name, std::function<const l10n::SettingsTexts&()> texts,
                                   bool offersRetry, Fetch fetch, Draw draw, QWidget* parent)
    : QWidget(parent), name_(name), texts_(std::move(texts)), offersRetry_(offersRetry), fetch_(std::move(fetch)),
      draw_(std::move(draw)) {
  setObjectName(name_ + "-body");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  spinner_ = new ui::BusyIndicator;
  spinner_->setObjectName(name_ + "-loading");
  column->addWidget(spinner_, 0, Qt::AlignCenter);
  spinner_->hide();
}

void ServerAnswerView::reload() {
  // A fetch that ends with an older number is dropped: after two quick reloads, 1 and 2, only 2 is
  // drawn, whichever ends first.
  const int generation = ++generation_;
  loading_ = true;
  if (!answer_) {
    // Nothing to keep on show: the spinner in place of a failure.
    if (shown_ != nullptr) shown_->deleteLater();
    // The retry button's own click can lead here, so the old view is deleted later, not during
    // that click, and forgotten at once.
    shown_ = nullptr;
    spinner_->show();
  }
  app::detached(fetch(generation), ui::reportUnhandled);
}

QCoro::Task<void> ServerAnswerView::fetch(int generation) {
  QPointer<ServerAnswerView> self(this);
  std::optional<Json> answer;
  std::exception_ptr failure;
  try {
    answer = co_await fetch_();
  } catch (...) {
    failure = std::current_exception();
  }
  // The view may be gone after the wait, so self is tested before generation_ is read.
  if (!self || generation != generation_) co_return;
  loading_ = false;
  // After an exception `answer` is still empty, so a failed reload also drops the earlier answer
  // and the failure view replaces it.
  answer_ = std::move(answer);
  failure_ = failure;
  redraw();
  emit settled();
}

void ServerAnswerView::redraw() {
  if (loading_ && !answer_) return;
  spinner_->setVisible(false);
  // The control that had the focus, found again by its name in the new content.
  const QWidget* focused = QApplication::focusWidget();
  // Read before the old content is hidden, because hiding it takes the focus away.
  const QString focusName = focused != nullptr && shown_ != nullptr && shown_->isAncestorOf(focused)
                                ? focused->objectName()
                                : QString();
  QWidget* next = nullptr;
  if (answer_) {
    next = new QWidget;
    next->setObjectName(name_ + "-list");
    auto* column = new QVBoxLayout(next);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    draw_(column, *answer_);
  } else if (failure_) {
    QPushButton* retry = nullptr;
    if (offersRetry_) {
      retry = ui::makeButton(qtext(texts_().retry()), "outlined", nullptr);
      retry->setObjectName(name_ + "-retry");
      connect(retry, &QPushButton::clicked, this, [this] { reload(); });
    }
    next = new ui::EmptyState(qtext(display::friendlyError(texts_(), failure_)), "cloud_off", retry);
    next->setObjectName(name_ + "-failed");
  }
  if (shown_ != nullptr) {
    shown_->hide();
    shown_->deleteLater();
  }
  shown_ = next;
  if (shown_ == nullptr) return;
  layout()->addWidget(shown_);
  if (!focusName.isEmpty()) {
    if (auto* again = shown_->findChild<QWidget*>(focusName); again != nullptr && again->isEnabled()) {
      again->setFocus(Qt::OtherFocusReason);
    }
  }
}

}  // namespace tamvio::features::settings
