#pragma once
// Listens to live views only while a widget is shown. Hidden (another page
// on top of it, the window minimised), the widget stops listening, so the
// views it alone listens to pause instead of running after every save;
// shown again, it listens again and each listener runs once, reading what
// the views hold then (a view left stale runs again when it is read).
#include <QObject>
#include <functional>
#include <vector>

#include "app/providers/cells.h"

class QWidget;

namespace tamvio::features::home {

class WhileShown : public QObject {
public:
  explicit WhileShown(QWidget* widget);

  void listen(app::Notice& notice, std::function<void()> listener);
  void clear() { entries_.clear(); }
  bool listening() const { return !hidden_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Entry {
    std::function<void()> listener;
    app::Listening listening;  // paused while hidden; safe when the notice went first
  };
  std::vector<Entry> entries_;
  // Listening starts at once: a widget counts as shown until it is hidden.
  bool hidden_ = false;
};

}  // namespace tamvio::features::home
