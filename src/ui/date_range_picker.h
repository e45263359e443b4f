#pragma once
// A date-range picker: two month calendars side by side (one under the other
// when the window is narrow), the first for the first day and the second for
// the last, both bounded by a first and a last selectable day. Picking a
// first day after the last day moves the last day to it, and the second
// calendar never offers a day before the first. Enter on a calendar or the
// OK button accepts; Escape or Cancel closes without a range. The texts come
// from the caller (the catalogue); the month and day names from the locale.
#include <QtCore/QDate>
#include <QtWidgets/QDialog>

class QCalendarWidget;

namespace tamvio::ui {

struct DateRangeTexts {
  QString title;
  QString from;
  QString to;
  QString ok;
  QString cancel;
};

class DateRangePicker : public QDialog {
  Q_OBJECT
public:
  // `from` and `to` are brought inside the bounds; an end after `last` or a
  // start after the end opens on the nearest allowed day.
  DateRangePicker(const DateRangeTexts& texts, const QLocale& locale, QDate first, QDate last, QDate from, QDate to,
                  QWidget* parent = nullptr);

  QDate from() const;
  QDate to() const;

private:
  void firstPicked(QDate day);

  QCalendarWidget* fromCalendar_;
  QCalendarWidget* toCalendar_;
  QDate last_;
};

}  // namespace tamvio::ui
