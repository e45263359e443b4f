/*
 * Keeps listeners attached to their notices while a widget is shown, and calls each once when it
 * is shown again, so that a change made while it was hidden is not missed.
 */
#include "features/home/while_shown.h"

#include <QEvent>
#include <QWidget>

namespace tamvio::features::home {

WhileShown::WhileShown(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

void WhileShown::listen(app::Notice& notice, std::function<void()> listener) {
  Entry entry{&notice, std::move(listener), {}};
  // While hidden the entry only waits; the next Show starts it.
  if (!hidden_) entry.listening = notice.listen(entry.listener);
  entries_.push_back(std::move(entry));
}

bool WhileShown::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && !hidden_) {
    hidden_ = true;
    for (Entry& entry : entries_) entry.listening.stop();
  } else if (event->type() == QEvent::Show && hidden_) {
    // Cleared first, so that a listener calling listen() starts listening at once.
    hidden_ = false;
    for (Entry& entry : entries_) entry.listening = entry.notice->listen(entry.listener);
    // Copied: a listener may follow other views and so replace the entries.
    std::vector<std::function<void()>> listeners;
    for (const Entry& entry : entries_) listeners.push_back(entry.listener);
    for (const auto& listener : listeners) listener();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tamvio::features::home
