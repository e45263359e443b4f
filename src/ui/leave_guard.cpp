/*
 * Finds the guard of a page, waits for its answer and turns a yes into a no when the page has gone
 * meanwhile.
 */
#include "ui/leave_guard.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "ui/question.h"

namespace tamvio::ui {

LeaveGuard::LeaveGuard(QWidget* page, std::function<QCoro::Task<bool>()> mayLeave)
    : QObject(page), mayLeave_(std::move(mayLeave)) {
  setObjectName("leave-guard");
}

QCoro::Task<bool> LeaveGuard::ask() const { return mayLeave_(); }

QCoro::Task<bool> mayLeave(QWidget* page) {
  if (page == nullptr) co_return true;
  // The search goes down the whole tree, and a guard is a child of the page it was made for, so
  // both the page's own and a form's are found.
  auto* guard = page->findChild<LeaveGuard*>();
  if (guard == nullptr) co_return true;
  QPointer<QWidget> held(page);
  const bool go = co_await guard->ask();
  co_return go && held;
}

QCoro::Task<bool> askLeaving(QWidget* over, LeaveQuestion question) {
  // The widget may be deleted while the dialog waits; this pointer then turns null.
  QPointer<QWidget> held(over);
  auto asking = ask(over, {.key = question.key + "-dialog",
                           .title = question.title,
                           .no = question.keep,
                           .yes = question.leave,
                           .lines = {{.text = question.body, .name = question.key + "-text"}},
                           .noName = question.key + "-keep",
                           .yesName = question.key + "-confirm"});
  const bool yes = co_await std::move(asking);
  co_return yes && held;
}

}  // namespace tamvio::ui
