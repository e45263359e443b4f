#include "app/errors/guarded_part.h"

#include <QTimer>
#include <QVBoxLayout>

namespace tamvio::app {

GuardedPart::GuardedPart(core::ErrorLog& log, std::function<QWidget*()> build, const l10n::AppLocalizations* texts,
                         SaveReport save, QWidget* parent)
    : QWidget(parent), log_(log), build_(std::move(build)), texts_(texts), save_(std::move(save)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

void GuardedPart::rebuild() {
  QWidget* next = nullptr;
  part_ = nullptr;
  try {
    next = part_ = build_();
    if (next == nullptr) next = new QWidget;
  } catch (...) {
    const Failure failure{core::ErrorLog::describe(std::current_exception()), ""};
    log_.record(failure.description, failure.stack, core::ErrorEntry::pageKind);
    // The box's own button asks for the rebuild, so the box goes only after its click has been handled.
    ErrorBoxActions actions{save_, [this] { QTimer::singleShot(0, this, &GuardedPart::rebuild); }};
    next = new FitBox(errorBoxFor(log_, failure, texts_, std::move(actions)));
  }
  if (shown_ != nullptr) {
    layout()->removeWidget(shown_);
    shown_->hide();
    shown_->deleteLater();
  }
  shown_ = next;
  layout()->addWidget(shown_);
  emit rebuilt();
}

}  // namespace tamvio::app
