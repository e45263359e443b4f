/*
 * Floats one text bar at a time near the bottom edge of a page. The free functions find a host by
 * walking up from a widget, or make one on the window, and hand it the text; the host dismisses
 * the old bar, builds and places the new one and starts its timer. The buttons, the timer and a
 * following bar all close a bar through dismiss(), whose signal stops that timer. The host also
 * watches its page's resizes to place the bar again.
 */
#include "ui/message_bar.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>

#include "l10n/areas/ui.h"
#include "display/friendly_error.h"
#include "ui/floating_action_button.h"
#include "ui/qt_text.h"

namespace tamvio::ui {
namespace {

class QtDismissTimer : public DismissTimer {
public:
  QtDismissTimer() { timer_.setSingleShot(true); }
  void start(std::chrono::milliseconds after, std::function<void()> onTimeout) override {
    // Drops the callback of the previous start; otherwise each restart would add one more
    // connection and a timeout would run them all.
    timer_.disconnect();
    QObject::connect(&timer_, &QTimer::timeout, std::move(onTimeout));
    timer_.start(after);
  }
  void stop() override { timer_.stop(); }

private:
  QTimer timer_;
};

constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;

}  // namespace

TimerFactory qtTimers() {
  return [] { return std::make_unique<QtDismissTimer>(); };
}

MessageBar::MessageBar(const QString& text, const QString& closeLabel, std::optional<MessageBarAction> action,
                       QWidget* parent)
    : QFrame(parent), label_(new QLabel(text, this)) {
  setObjectName("message-bar");
  setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 6, 6, 6);
  row->setSpacing(4);
  label_->setObjectName("message-bar-text");
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  row->addWidget(label_, 1);
  if (action) {
    auto* button = new QPushButton(action->label, this);
    button->setObjectName("message-bar-action");
    button->setProperty("kind", "text");
    // If the callback shows a new bar on the same host, this bar is already dismissed by then, so
    // the second dismiss() does nothing and the new bar's timer keeps running.
    connect(button, &QPushButton::clicked, this, [this, onPressed = action->onPressed] {
      if (onPressed) onPressed();
      dismiss();
    });
    row->addWidget(button);
  }
  auto* close = new QPushButton(QString::fromUtf8("✕"), this);
  close->setObjectName("message-bar-close");
  close->setProperty("kind", "text");
  close->setToolTip(closeLabel);
  close->setAccessibleName(closeLabel);
  connect(close, &QPushButton::clicked, this, &MessageBar::dismiss);
  row->addWidget(close);
}

QString MessageBar::text() const { return label_->text(); }

// The flag is set before the signal, so a slot that calls dismiss() again returns at once.
// Deletion waits for the event loop because the call may come from a click of a button inside the
// bar.
void MessageBar::dismiss() {
  if (dismissed_) return;
  dismissed_ = true;
  hide();
  emit dismissed();
  deleteLater();
}

MessageBarHost::MessageBarHost(QWidget* page, TimerFactory timers)
    : QObject(page), page_(page), timers_(std::move(timers)) {
  setObjectName("message-bar-host");
  page_->installEventFilter(this);
}

MessageBarHost::~MessageBarHost() {
  if (timer_) timer_->stop();
}

MessageBar* MessageBarHost::show(const QString& text, const QString& closeLabel,
                                 std::optional<MessageBarAction> action, std::chrono::milliseconds duration) {
  if (current_) current_->dismiss();
  auto* bar = new MessageBar(text, closeLabel, std::move(action), page_);
  current_ = bar;
  connect(bar, &MessageBar::dismissed, this, [this, bar] {
    if (current_ == bar && timer_) timer_->stop();
  });
  place();
  bar->show();
  bar->raise();
  if (!timer_) timer_ = timers_();
  timer_->start(duration, [bar = QPointer<MessageBar>(bar)] {
    if (bar) bar->dismiss();
  });
  return bar;
}

// The width comes first, since the wrapped text's height depends on it. On a page 400 by 600 the
// width is min(640, 400 - 32) = 368 and x is 16; a bar 40 high gets y = 600 - 16 - 40 = 544. If a
// visible floating button at y 528 overlaps it there, bottom goes from 584 to 528 - 8 = 520 and
// the bar to y 480.
void MessageBarHost::place() {
  if (!current_) return;
  const int width = std::min(kMaxWidth, page_->width() - 2 * kMargin);
  current_->setFixedWidth(std::max(width, 0));
  const int height = current_->heightForWidth(current_->width());
  current_->resize(current_->width(), height > 0 ? height : current_->sizeHint().height());
  int bottom = page_->height() - kMargin;
  // Above a floating action button it would cover.
  for (auto* fab : page_->findChildren<FloatingActionButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QRect place((page_->width() - current_->width()) / 2, bottom - current_->height(), current_->width(),
                      current_->height());
    if (fab->isVisible() && fab->geometry().intersects(place)) bottom = std::min(bottom, fab->y() - kMargin / 2);
  }
  current_->move((page_->width() - current_->width()) / 2, bottom - current_->height());
}

// The filter sees the resize before the page handles it, when the page has its new size but its
// children may still be where they were.
bool MessageBarHost::eventFilter(QObject* watched, QEvent* event) {
  if (watched == page_ && event->type() == QEvent::Resize) {
    place();
    // Once more after the page's other widgets (a floating button) have moved.
    QMetaObject::invokeMethod(this, &MessageBarHost::place, Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

MessageBarHost* MessageBarHost::of(QWidget* context) {
  for (QWidget* widget = context; widget != nullptr; widget = widget->parentWidget())
    if (auto* host = widget->findChild<MessageBarHost*>(QString(), Qt::FindDirectChildrenOnly)) return host;
  return nullptr;
}

MessageBar* showMessage(QWidget* context, const l10n::UiTexts& texts, const QString& text) {
  MessageBarHost* host = MessageBarHost::of(context);
  if (host == nullptr) return nullptr;
  return host->show(text, qtext(texts.closeButton()));
}

MessageBar* showError(QWidget* context, const l10n::UiTexts& texts, const std::exception_ptr& error) {
  return showMessage(context, texts, qtext(display::friendlyError(texts, error)));
}

namespace {

// The host becomes the window's child and is found again by later calls. Callers pass the window
// on as the context, so a host nearer to the screen is passed over.
QWidget* hostWindow(QWidget* screen) {
  QWidget* window = screen->window();
  if (window->findChild<MessageBarHost*>(QString(), Qt::FindDirectChildrenOnly) == nullptr)
    new MessageBarHost(window);
  return window;
}

}  // namespace

void showMessageOver(QWidget* screen, const l10n::UiTexts& texts, const QString& text) {
  showMessage(hostWindow(screen), texts, text);
}

void showErrorOver(QWidget* screen, const l10n::UiTexts& texts, const std::exception_ptr& failure) {
  showError(hostWindow(screen), texts, failure);
}

}  // namespace tamvio::ui
