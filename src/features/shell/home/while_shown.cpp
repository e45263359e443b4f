#include "features/shell/home/while_shown.h"

#include <QEvent>
#include <QWidget>

namespace tamvio::features::home {

WhileShown::WhileShown(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

void WhileShown::listen(app::Notice& notice, std::function<void()> listener) {
  Entry entry{listener, notice.listen(listener)};
  if (hidden_) entry.listening.pause();
  entries_.push_back(std::move(entry));
}

bool WhileShown::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && !hidden_) {
    hidden_ = true;
    for (Entry& entry : entries_) entry.listening.pause();
  } else if (event->type() == QEvent::Show && hidden_) {
    hidden_ = false;
    // Copied: a listener may follow other views and so replace the entries.
    // One whose notice went meanwhile (the business closed) is not run.
    std::vector<std::function<void()>> listeners;
    for (Entry& entry : entries_) {
      if (entry.listening.resume()) listeners.push_back(entry.listener);
    }
    for (const auto& listener : listeners) listener();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tamvio::features::home
