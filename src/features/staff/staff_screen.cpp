/*
 * Shows staff attendance for one day and records marks for it. The constructor, the arrows and the
 * day picker all change the day through showDay, which caps it at today, takes the live rows of
 * that day and calls redraw. From those rows redraw chooses between an error, a loading state, an
 * empty state and the list. The marking methods write to the repository and leave the drawing to
 * the listener on the rows. The page can be destroyed while markRest is waiting, so that method
 * works from its own copies.
 */
#include "features/staff/staff_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/staff_commands.h"
#include "features/staff/staff_day_list.h"
#include "features/staff/staff_labels.h"
#include "features/staff/staff_rules.h"
#include "l10n/areas/staff.h"
#include "ui/async_view.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/day_picker.h"
#include "ui/empty_state.h"
#include "ui/floating_action_button.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::staff {

namespace repo = data::repositories;
using ui::qtext;

// Today is read from the clock once, so a page left open past midnight keeps the day it was opened
// on as its upper limit.
StaffScreen::StaffScreen(app::PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context), today_(core::BusinessDate::today(context.clock)), day_(today_) {
  setObjectName("staff-screen");
  new ui::MessageBarHost(this);
  const l10n::StaffTexts& texts = context_.texts();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 0);
  auto* title = ui::plainLabel(texts.rightAttendance(), {.style = "titleLarge", .wraps = true});
  title->setObjectName("staff-title");
  column->addWidget(title);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(0, 0, 0, 0);
  bar->setSpacing(0);
  previous_ = ui::iconButton("chevron_left", "staff-previous-day");
  previous_->setToolTip(qtext(texts.staffPreviousDay()));
  dayButton_ = ui::makeButton({}, "text", "staff-day");
  ui::setGlyphIcon(dayButton_, "calendar_today");
  next_ = ui::iconButton("chevron_right", "staff-next-day");
  next_->setToolTip(qtext(texts.staffNextDay()));
  bar->addWidget(previous_);
  bar->addWidget(dayButton_, 1);
  bar->addWidget(next_);
  auto* barBox = new QWidget;
  barBox->setLayout(bar);
  column->addWidget(new ui::Narrow(barBox, 640));
  connect(previous_, &QPushButton::clicked, this, [this] { move(-1); });
  connect(next_, &QPushButton::clicked, this, [this] { move(1); });
  connect(dayButton_, &QPushButton::clicked, this, [this] { pick(); });

  body_ = new ui::AsyncView(texts);
  body_->setObjectName("staff-body");
  column->addWidget(body_, 1);
  auto* add = new ui::FloatingActionButton("+", qtext(texts.addStaff()), this);
  add->setObjectName("add-staff");
  connect(add, &QPushButton::clicked, this, [this] { context_.router().push("/staff/new"); });
  // Comes last because showDay uses the day button, the next button and the body made above.
  showDay(day_);
}

// markRest holds its own share of this flag, so it can still read it after the page is gone.
StaffScreen::~StaffScreen() { *alive_ = false; }

void StaffScreen::move(int days) { showDay(addDays(day_, days)); }

// The picker keeps the callback, which can run after the page is gone, hence the QPointer. The
// choice runs from 2020-01-01 to today.
void StaffScreen::pick() {
  QPointer<StaffScreen> self(this);
  ui::pickDay(
      dayButton_, context_.texts().localeName(), day_, "2020-01-01", today_,
      [self](const std::string& picked) {
        if (self) self->showDay(picked);
      },
      "staff-day-picker");
}

void StaffScreen::showDay(std::string day) {
  // Days are year-month-day text, whose alphabetical order is also date order. With today at
  // 2024-05-10, a move to 2024-05-11 compares greater and 2024-05-10 is kept.
  day_ = std::min(std::move(day), today_);  // never after today
  dayButton_->setText(qtext(dayButtonText(context_.texts(), day_, today_)));
  next_->setEnabled(day_ < today_);
  try {
    rows_ = context_.graph.views().staffDay(day_);
    // Assigning the new handle replaces the listener on the day shown before.
    listening_ = rows_->changed.listen([this] { redraw(); });
  } catch (...) {
    body_->showError(std::current_exception());
    return;
  }
  redraw();
}

// The tint of a chosen chip, one rule per status for every card at once:
// its status's colour at 25 %.
static QString chipTints(const QPalette& palette) {
  QString sheet;
  for (const std::string_view status : kStatuses) {
    const QColor tint = statusColor(palette, status);
    // The rule selects chips by their status property, so one sheet set on the list covers them
    // all and no chip needs its own.
    sheet += QString("QPushButton[kind=\"chip\"][status=\"%1\"]:checked { background: rgba(%2, %3, %4, 25%); }\n")
                 .arg(qtext(std::string(status)))
                 .arg(tint.red())
                 .arg(tint.green())
                 .arg(tint.blue());
  }
  return sheet;
}

QWidget* StaffScreen::makeList() {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  markRest_ = ui::makeButton(qtext(l10n::StaffTexts::of(context_.texts()).markRestPresent()), "text", "mark-rest");
  ui::setGlyphIcon(markRest_, "done_all");
  connect(markRest_, &QPushButton::clicked, this, [this] {
    app::detached(markRest(), ui::reportUnhandled);
  });
  column->addWidget(markRest_, 0, Qt::AlignRight);
  members_ = new StaffDayList(
      [this]() -> const l10n::StaffTexts& { return context_.texts(); },
      [this](const std::string& id) { context_.router().push("/staff/" + id); },
      [this](const std::string& id, const std::string& status) { mark(id, status); });
  members_->setStyleSheet(chipTints(palette()));
  members_->leaveRoomBelow(80);  // for the floating button
  column->addWidget(members_, 1);
  return new ui::Narrow(content, 640);
}

void StaffScreen::redraw() {
  const auto& value = rows_->value();
  if (value.error()) {
    // Forgetting the list here makes the next rows build a new one, as the body now shows
    // something else.
    list_ = nullptr;
    members_ = nullptr;
    return body_->showError(value.error());
  }
  if (!value.hasValue()) {
    // A list that is already up stays while the next day loads, which avoids a flash of the
    // loading state between days.
    if (list_ == nullptr) body_->showLoading();
    return;
  }
  const auto& rows = *value.value();
  if (rows.empty()) {
    list_ = nullptr;
    members_ = nullptr;
    body_->showData(new ui::EmptyState(qtext(l10n::StaffTexts::of(context_.texts()).noStaffYet()), "badge"));
    return;
  }
  // The second test covers showDay's failure path, which puts an error in the body without
  // clearing list_.
  if (list_ == nullptr || body_->shown() != list_) {
    list_ = makeList();
    body_->showData(list_);
  }
  const int weekday = weekdayOf(day_);
  members_->rows().show(rows, weekday);
  // The weekday matters because members on their weekly off do not count as unmarked; with no one
  // left to mark the button goes.
  markRest_->setVisible(!restToMark(rows, weekday).empty());
}

void StaffScreen::mark(const std::string& staffId, const std::string& status) {
  try {
    context_.graph.repository()->staff().markDay(staffId, day_, repo::DayMarks{.status = status});
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

QCoro::Task<void> StaffScreen::markRest() {
  // The loop gives control back between marks, so the flag, the day and the ids are copied before
  // the first wait.
  const auto alive = alive_;
  const std::string day = day_;
  const std::vector<std::string> ids = members_ ? restToMark(members_->rows().rows(), weekdayOf(day))
                                                : std::vector<std::string>();
  if (markRest_) markRest_->setEnabled(false);
  bool refusedShown = false;
  for (const std::string& id : ids) {
    // A member marked by a tap meanwhile keeps that mark.
    const bool markedMeanwhile = members_ == nullptr || [&] {
      const auto& shown = members_->rows().rows();
      return std::any_of(shown.begin(), shown.end(),
                         [&id](const repo::StaffDayRow& row) { return row.staff.id == id && row.attendance; });
    }();
    // If the user moves to another day, the remaining ids are passed over without a write, so no
    // mark meant for one day lands on another. With the list gone, members_ is null and the same
    // happens.
    if (!markedMeanwhile && day == day_) {
      try {
        context_.graph.repository()->staff().markDay(id, day, repo::DayMarks{.status = std::string("present")});
      } catch (const repo::ReadOnlyDevice&) {
        // Refused for every member alike: said once, and no member after is tried.
        ui::showError(this, context_.texts(), std::current_exception());
        break;
      } catch (const repo::PeriodClosed&) {
        ui::showError(this, context_.texts(), std::current_exception());
        // The day is the same for all remaining ids, so a closed period would refuse them too.
        break;
      } catch (const repo::NotAllowed&) {
        // Without the right only the user's own member may be marked: the others are refused alike.
        if (!refusedShown) ui::showError(this, context_.texts(), std::current_exception());
        refusedShown = true;
      } catch (...) {
        ui::showError(this, context_.texts(), std::current_exception());
      }
    }
    // Lets the list redraw the mark before the next.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Must come before any use of a member: the wait may have outlived the page, and only the
    // local copy of the flag can still be read then.
    if (!*alive) co_return;
  }
  if (markRest_) markRest_->setEnabled(true);
}

}  // namespace tamvio::features::staff
