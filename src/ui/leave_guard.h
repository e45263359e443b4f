#pragma once
// A page or form with typed changes asks before it is left. The page sets a
// guard on itself with the question it asks (only when something would be
// lost); the frame's Esc and the page's own back and close buttons ask the
// guard before they go, so no road out throws typed work away unasked.
#include <functional>
#include <string>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace tamvio::ui {

class LeaveGuard : public QObject {
  Q_OBJECT  // found by its class among the page's children

public:
  // `mayLeave` answers yes when `page` may go: at once when nothing would be
  // lost, else once the person chose to leave.
  LeaveGuard(QWidget* page, std::function<QCoro::Task<bool>()> mayLeave);

  QCoro::Task<bool> ask() const;

private:
  std::function<QCoro::Task<bool>()> mayLeave_;
};

// Whether `page` may be left: the answer of the guard on it or on a form
// inside it; yes when there is none. A page that went meanwhile answers no.
QCoro::Task<bool> mayLeave(QWidget* page);

// The question a form with typed changes asks over itself: `title`, `body`,
// "keep editing" (no) and "leave" (yes). Named `key` followed by "-dialog",
// "-text", "-keep" and "-confirm". Yes only for leave, with `over` still there.
struct LeaveQuestion {
  std::string key;
  QString title;
  QString body;
  QString keep;
  QString leave;
};
QCoro::Task<bool> askLeaving(QWidget* over, LeaveQuestion question);

}  // namespace tamvio::ui
