/*
 * Lets the user choose a range in two calendars whose days keep first <= start <= end <= last_.
 * The constructor brings the given days into that order, fills both calendars and connects the
 * signals last. From then on a change in the first calendar goes through firstPicked(), which
 * adjusts the second. No range is stored apart from the calendars: from() and to() read their
 * selected days, whether the dialog was accepted or not.
 */
#include "ui/date_range_picker.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>

#include "ui/flow_layout.h"

namespace tamvio::ui {
namespace {

// std::clamp needs first <= last, so the callers order the bounds beforehand. An invalid day
// becomes the first one.
QDate within(QDate day, QDate first, QDate last) { return std::clamp(day.isValid() ? day : first, first, last); }

QCalendarWidget* calendar(const char* name, const QLocale& locale, QWidget* parent) {
  auto* widget = new QCalendarWidget(parent);
  widget->setObjectName(name);
  widget->setLocale(locale);
  widget->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  widget->setGridVisible(false);
  return widget;
}

QWidget* labelled(const QString& text, QCalendarWidget* calendar, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(text, box);
  label->setBuddy(calendar);
  column->addWidget(label);
  // The calendar arrives as a child of the dialog; the layout makes it a child of the box.
  column->addWidget(calendar);
  return box;
}

}  // namespace

DateRangePicker::DateRangePicker(const DateRangeTexts& texts, const QLocale& locale, QDate first, QDate last,
                                 QDate from, QDate to, QWidget* parent)
    : QDialog(parent), last_(std::max(first, last)) {
  setObjectName("date-range-picker");
  setWindowTitle(texts.title);
  setModal(true);
  const QDate start = within(from, first, last_);
  // Held against the start, not against `first`: a range from the 20th to the 10th opens as the
  // 20th to the 20th.
  const QDate end = within(to, start, last_);

  fromCalendar_ = calendar("range-from", locale, this);
  fromCalendar_->setDateRange(first, last_);
  fromCalendar_->setSelectedDate(start);
  toCalendar_ = calendar("range-to", locale, this);
  toCalendar_->setDateRange(start, last_);
  toCalendar_->setSelectedDate(end);

  auto* column = new QVBoxLayout(this);
  auto* calendars = new QWidget(this);
  auto* flow = new FlowLayout(calendars, 16, FlowRows::fromLeft);
  flow->setContentsMargins(0, 0, 0, 0);
  flow->addWidget(labelled(texts.from, fromCalendar_, calendars));
  flow->addWidget(labelled(texts.to, toCalendar_, calendars));
  column->addWidget(calendars, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(texts.cancel, this);
  cancel->setObjectName("range-cancel");
  // A button in a dialog is auto-default unless told otherwise, and Cancel would take over Enter
  // while it has the focus.
  cancel->setAutoDefault(false);
  auto* ok = new QPushButton(texts.ok, this);
  ok->setObjectName("range-ok");
  ok->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  column->addLayout(buttons);

  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(fromCalendar_, &QCalendarWidget::selectionChanged, this,
          [this] { firstPicked(fromCalendar_->selectedDate()); });
  // Enter or a double click on the first calendar goes on to the second; on the second it accepts.
  connect(fromCalendar_, &QCalendarWidget::activated, this, [this] { toCalendar_->setFocus(); });
  connect(toCalendar_, &QCalendarWidget::activated, this, &QDialog::accept);
  fromCalendar_->setFocus();
}

void DateRangePicker::firstPicked(QDate day) {
  // Read before the range changes, as the calendar pulls its selected day into a new range by
  // itself. With the 10th as the end, picking the 12th moves it to the 12th, while picking the 7th
  // leaves the 10th.
  const QDate end = std::max(toCalendar_->selectedDate(), day);
  toCalendar_->setDateRange(day, last_);
  toCalendar_->setSelectedDate(end);
}

QDate DateRangePicker::from() const { return fromCalendar_->selectedDate(); }
QDate DateRangePicker::to() const { return toCalendar_->selectedDate(); }

}  // namespace tamvio::ui
