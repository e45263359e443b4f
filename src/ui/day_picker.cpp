/*
 * Opens a calendar as a popup that deletes itself when closed and hands the chosen day to a
 * callback. pickDay() returns at once; the callback runs later, and only if a day is activated.
 * Bounds are compared as text, and the texts become dates only for the calendar.
 */
#include "ui/day_picker.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCalendarWidget>

#include <algorithm>

namespace tamvio::ui {

namespace {

QDate dayOf(const std::string& text) { return QDate::fromString(QString::fromStdString(text), Qt::ISODate); }

}  // namespace

void pickDay(QWidget* anchor, const std::string& localeName, const std::string& initial, const std::string& first,
             const std::string& last, std::function<void(const std::string& day)> picked, const char* objectName) {
  auto* calendar = new QCalendarWidget(anchor);
  calendar->setObjectName(objectName);
  calendar->setLocale(QLocale(QString::fromStdString(localeName)));
  calendar->setWindowFlags(Qt::Popup);
  calendar->setAttribute(Qt::WA_DeleteOnClose);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // An empty range (last before first) shows the first day alone.
  const std::string lastDay = std::max(first, last);
  calendar->setDateRange(dayOf(first), dayOf(lastDay));
  // "yyyy-MM-dd" texts order as their days do.
  calendar->setSelectedDate(dayOf(std::clamp(initial, first, lastDay)));
  QPointer<QWidget> back(anchor);
  QObject::connect(calendar, &QCalendarWidget::activated, calendar,
                   [calendar, back, picked = std::move(picked)](QDate chosen) {
                     // Closing only schedules the deletion, so the captures are still there for
                     // the callback. It runs last, when the focus has already gone back to the
                     // anchor.
                     calendar->close();
                     if (back) back->setFocus();
                     picked(chosen.toString(Qt::ISODate).toStdString());
                   });
  // The popup is a window of its own, so the anchor's bottom left corner is needed in screen
  // coordinates.
  calendar->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
  calendar->show();
  calendar->setFocus();
}

}  // namespace tamvio::ui
