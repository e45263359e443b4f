/*
 * Shows a modal dialog in which a repeat bill's schedule is edited, and a calendar dialog above it
 * for picking the start or end date. Both are coroutines that build their widgets, wait until the
 * dialog closes and return an optional that stays empty unless the choice was confirmed. The
 * schedule dialog keeps its values in one shared ScheduleChoice: handlers change it, redraw the
 * parts that depend on it, and saving turns it into a RepeatSchedule. The texts are held by
 * reference, so they must outlive an open dialog.
 */
#include "features/bill/repeat/schedule_dialog.h"

#include <memory>

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/date_text.h"
#include "l10n/areas/bill_repeat.h"
#include "ui/buttons.h"
#include "ui/field_label.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::repeat {
namespace {

using ui::qtext;

// A day from 2020-01-01 to 2100-01-01 as "yyyy-MM-dd", or nothing when dismissed.
QCoro::Task<std::optional<std::string>> pickScheduleDay(QWidget* parent, const l10n::BillRepeatTexts& texts,
                                                        std::string initial) {
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(parent, "repeat-date-picker", QString(), &column);
  auto* calendar = new QCalendarWidget;
  calendar->setObjectName("repeat-calendar");
  calendar->setLocale(QLocale(qtext(texts.localeName())));
  const QDate first(2020, 1, 1);
  const QDate last(2100, 1, 1);
  calendar->setDateRange(first, last);
  const QDate start = QDate::fromString(qtext(initial), Qt::ISODate);
  // std::clamp brings a day outside the range to its nearest end: 2019-05-03 opens on 2020-01-01.
  // Text that is no ISO date gives an invalid QDate, which must not reach the clamp, so the
  // calendar then opens on the first day.
  calendar->setSelectedDate(start.isValid() ? std::clamp(start, first, last) : first);
  column->addWidget(calendar);
  // Shared between this coroutine and the handlers that fill it, so the answer can be read after
  // the wait without touching the calendar.
  auto picked = std::make_shared<std::optional<std::string>>();
  const auto take = [calendar, picked] { *picked = calendar->selectedDate().toString(Qt::ISODate).toStdString(); };
  addCancelOrGo(dialog, column, texts, "repeat-date-cancel", texts.save(), "repeat-date-ok", take);
  // A double click or Enter on a day confirms at once, storing the day before closing just as the
  // button does.
  QObject::connect(calendar, &QCalendarWidget::activated, dialog, [dialog, take] {
    take();
    dialog->accept();
  });
  co_await ui::openUntilClosed(dialog);
  co_return *picked;
}

}  // namespace

void addCancelOrGo(QDialog* dialog, QVBoxLayout* column, const l10n::BillRepeatTexts& texts, const char* cancelName,
                   const std::string& go, const char* goName, std::function<void()> chosen) {
  const ui::AnswerButtons buttons =
      ui::addAnswerButtons(dialog, column, qtext(texts.repeatCancel()), cancelName, qtext(go), goName);
  QObject::connect(buttons.no, &QPushButton::clicked, dialog, &QDialog::reject);
  // `chosen` runs before accept, so the result is already stored when the coroutine waiting for
  // the dialog resumes.
  QObject::connect(buttons.yes, &QPushButton::clicked, dialog, [dialog, chosen = std::move(chosen)] {
    chosen();
    dialog->accept();
  });
}

WeekdayName weekdayNames(const l10n::BillRepeatTexts& texts) {
  // The locale is captured by value, so the returned function does not need the texts any more.
  // QLocale counts days as the schedule does: 1 is Monday and 7 is Sunday.
  return [locale = QLocale(qtext(texts.localeName()))](int weekday) {
    return locale.dayName(weekday, QLocale::LongFormat).toStdString();
  };
}

QCoro::Task<std::optional<RepeatSchedule>> chooseSchedule(QWidget* parent, const l10n::BillRepeatTexts& texts,
                                                          std::optional<RepeatSchedule> given, std::string today) {
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(parent, "repeat-schedule-dialog", qtext(texts.whenToBill()), &column);
  // The dialog's values live here rather than in the widgets. The handlers share ownership, as
  // does the date-picking coroutine, which may still hold the choice while it waits.
  auto state = std::make_shared<ScheduleChoice>(ScheduleChoice::from(given, today));
  auto saved = std::make_shared<std::optional<RepeatSchedule>>();
  const WeekdayName dayName = weekdayNames(texts);

  column->addWidget(ui::plainLabel(texts.whenToBill(), {.style = "titleLarge", .wraps = true}));
  auto* frequency = new ui::SegmentedSwitch({{"weekly", qtext(texts.everyWeek())}, {"monthly", qtext(texts.everyMonth())}});
  frequency->setObjectName("repeat-frequency");
  column->addWidget(frequency);

  auto* weekdayBox = new QWidget;
  weekdayBox->setObjectName("repeat-weekday-box");
  auto* weekday = new QComboBox;
  weekday->setObjectName("repeat-weekday");
  // The day number goes in as item data, so the handlers and findData work with schedule values
  // and not with list positions: weekday 3 is found at index 2.
  for (int day = 1; day <= 7; ++day) weekday->addItem(qtext(dayName(day)), day);
  weekday->setCurrentIndex(weekday->findData(state->weekday));
  ui::labelAbove(weekdayBox, qtext(texts.dayOfWeek()), weekday);
  auto* monthDayBox = new QWidget;
  monthDayBox->setObjectName("repeat-month-day-box");
  auto* monthDay = new QComboBox;
  monthDay->setObjectName("repeat-month-day");
  // Days 1 to 28 exist in every month. The entry after them stands for the last day and carries 0,
  // so a stored monthDay of 0 selects index 28.
  for (int day = 1; day <= 28; ++day) monthDay->addItem(QString::number(day), day);
  monthDay->addItem(qtext(texts.lastDayOfMonth()), 0);
  monthDay->setCurrentIndex(monthDay->findData(state->monthDay));
  ui::labelAbove(monthDayBox, qtext(texts.dayOfMonth()), monthDay);
  column->addWidget(weekdayBox);
  column->addWidget(monthDayBox);

  auto* start = ui::makeButton(QString(), "outlined", "repeat-start");
  ui::setGlyphIcon(start, "calendar_today");
  column->addWidget(start);
  auto* endRow = new QHBoxLayout;
  auto* end = ui::makeButton(QString(), "outlined", "repeat-end");
  ui::setGlyphIcon(end, "event_busy");
  auto* clearEnd = ui::iconButton("close", "repeat-end-clear");
  clearEnd->setToolTip(qtext(texts.noEndDate()));
  clearEnd->setAccessibleName(qtext(texts.noEndDate()));
  endRow->addWidget(end, 1);
  endRow->addWidget(clearEnd);
  column->addLayout(endRow);

  // Brings the widgets in line with `state`; a handler that changes the frequency or a date must
  // call it. The widget pointers and the state are copied in, while the texts stay a reference.
  const auto show = [=, &texts] {
    const bool weekly = state->frequency == RepeatFrequency::weekly;
    frequency->setValue(weekly ? "weekly" : "monthly");
    // Just the box that fits the frequency is visible. The hidden one keeps its value in `state`,
    // so switching to weekly and back does not lose the day of the month.
    weekdayBox->setVisible(weekly);
    monthDayBox->setVisible(!weekly);
    start->setText(qtext(texts.startsOn(core::DateText::shown(state->start))));
    end->setText(qtext(state->end ? texts.endsOn(core::DateText::shown(*state->end)) : texts.noEndDate()));
    clearEnd->setVisible(state->end.has_value());
  };
  show();
  QObject::connect(frequency, &ui::SegmentedSwitch::valueChanged, dialog, [state, show](const QString& value) {
    state->frequency = value == "weekly" ? RepeatFrequency::weekly : RepeatFrequency::monthly;
    show();
  });
  // `activated` reports choices made by the user, not setCurrentIndex. The box already displays
  // the new choice, so no redraw is needed.
  QObject::connect(weekday, &QComboBox::activated, dialog, [state, weekday](int index) {
    if (index >= 0) state->weekday = weekday->itemData(index).toInt();
  });
  QObject::connect(monthDay, &QComboBox::activated, dialog, [state, monthDay](int index) {
    if (index >= 0) state->monthDay = monthDay->itemData(index).toInt();
  });
  QObject::connect(start, &QPushButton::clicked, dialog, [dialog, state, show, &texts] {
    // The coroutine lambda captures nothing and takes what it needs as parameters, because the
    // closure is a temporary that is gone by the time the coroutine resumes, whereas parameters
    // are kept in its frame.
    [](QWidget* over, const l10n::BillRepeatTexts& words, std::shared_ptr<ScheduleChoice> choice,
       std::function<void()> redraw) -> QCoro::Task<void> {
      QPointer<QWidget> guard(over);
      const auto day = co_await pickScheduleDay(over, words, choice->start);
      // The schedule dialog may have been destroyed while the calendar was open; redrawing would
      // then touch dead widgets.
      if (!guard || !day) co_return;
      // The end is left alone even when the new start is later. The end button goes on showing the
      // earlier date, and schedule() raises it on saving.
      choice->start = *day;
      redraw();
    }(dialog, texts, state, show);
  });
  QObject::connect(end, &QPushButton::clicked, dialog, [dialog, state, show, &texts] {
    [](QWidget* over, const l10n::BillRepeatTexts& words, std::shared_ptr<ScheduleChoice> choice,
       std::function<void()> redraw) -> QCoro::Task<void> {
      QPointer<QWidget> guard(over);
      // Without an end date the calendar opens on the start, the earliest end that makes sense.
      const auto day = co_await pickScheduleDay(over, words, choice->end.value_or(choice->start));
      if (!guard || !day) co_return;
      // With a start of 2024-03-10, picking 2024-03-01 gives an end of 2024-03-10, which the
      // redraw then shows.
      choice->pickEnd(*day);
      redraw();
    }(dialog, texts, state, show);
  });
  QObject::connect(clearEnd, &QPushButton::clicked, dialog, [state, show] {
    state->end.reset();
    show();
  });

  column->addStretch(1);
  addCancelOrGo(dialog, column, texts, "cancel-repeat", texts.save(), "save-repeat",
                [state, saved] { *saved = state->schedule(); });
  co_await ui::openUntilClosed(dialog);
  co_return *saved;
}

}  // namespace tamvio::features::repeat
