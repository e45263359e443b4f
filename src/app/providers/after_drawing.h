#pragma once
// Where the views' recomputes after a change run in the application: on the
// event loop after everything already waiting there, the repaints among them.
// A repaint is a low-priority posted event, and a zero timer or a queued call
// runs before it: the page that made the change would answer only after every
// figure was worked out again. These tasks are posted one step lower, so the
// change's reply is drawn first. Tasks still waiting when this goes are dropped.
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <utility>

#include "data/repositories/live_query.h"

namespace tamvio::app {

class AfterDrawing : public QObject {
public:
  data::repositories::Later later() {
    return [self = QPointer<AfterDrawing>(this)](std::function<void()> task) {
      if (self) QCoreApplication::postEvent(self.data(), new Task(std::move(task)), Qt::LowEventPriority - 1);
    };
  }

protected:
  bool event(QEvent* event) override {
    if (event->type() != taskType()) return QObject::event(event);
    static_cast<Task*>(event)->run();
    return true;
  }

private:
  // Only this object receives it, so no other event can share the type.
  static constexpr QEvent::Type taskType() { return QEvent::User; }
  class Task : public QEvent {
  public:
    explicit Task(std::function<void()> task) : QEvent(taskType()), task_(std::move(task)) {}
    void run() { task_(); }

  private:
    std::function<void()> task_;
  };
};

}  // namespace tamvio::app
