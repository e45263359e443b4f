#include "app/errors/guarded_part.h"

#include <memory>

#include <QPointer>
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

std::function<QWidget*(std::function<QWidget*()> build)> guardedPages(
    core::ErrorLog& log, std::function<const l10n::AppLocalizations&()> texts,
    std::function<SaveReport(QWidget& parent)> saveFor) {
  return [&log, texts = std::move(texts), saveFor = std::move(saveFor)](std::function<QWidget*()> build) -> QWidget* {
    // The part is the parent of its save dialog, and it is made after the Save action is.
    auto holder = std::make_shared<QPointer<QWidget>>();
    SaveReport save;
    if (saveFor) {
      save = [holder, saveFor](const QByteArray& bytes, const QString& proposedName) {
        if (*holder) saveFor(**holder)(bytes, proposedName);
      };
    }
    auto* part = new GuardedPart(log, std::move(build), &texts(), std::move(save));
    *holder = part;
    return part;
  };
}

}  // namespace tamvio::app
