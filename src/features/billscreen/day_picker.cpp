/*
 * Turns ISO day strings into a bounded popup calendar that owns itself, and hands the chosen day
 * back as a string through the callback.
 */
#include "features/billscreen/day_picker.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCalendarWidget>

#include "features/billpage/details_rules.h"

namespace tamvio::features::billpage {

namespace {

QDate dayOf(const std::string& text) { return QDate::fromString(QString::fromStdString(text), Qt::ISODate); }

}  // namespace

void pickDay(QWidget* anchor, const std::string& localeName, const std::string& initial, const std::string& first,
             const std::string& last, std::function<void(const std::string& day)> picked) {
  auto* calendar = new QCalendarWidget(anchor);
  calendar->setObjectName("bp-calendar");
  calendar->setLocale(QLocale(QString::fromStdString(localeName)));
  calendar->setWindowFlags(Qt::Popup);
  calendar->setAttribute(Qt::WA_DeleteOnClose);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // ISO days sort as text in date order, so a last day before the first narrows the range to one
  // day: 2024-05-10 with 2024-05-01 leaves only 10 May.
  calendar->setDateRange(dayOf(first), dayOf(std::max(first, last)));
  calendar->setSelectedDate(dayOf(clampDay(initial, first, last)));
  QPointer<QWidget> back(anchor);
  QObject::connect(calendar, &QCalendarWidget::activated, calendar,
                   [calendar, back, picked = std::move(picked)](QDate chosen) {
                     // Delete-on-close defers the deletion to the event loop, so the captures
                     // outlive this call and picked can still run.
                     calendar->close();
                     if (back) back->setFocus();
                     picked(chosen.toString(Qt::ISODate).toStdString());
                   });
  // A popup is placed in screen coordinates, hence the mapping of the anchor's lower left corner.
  calendar->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
  calendar->show();
  calendar->setFocus();
}

}  // namespace tamvio::features::billpage
