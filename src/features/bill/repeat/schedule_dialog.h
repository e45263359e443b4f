#pragma once
// The schedule dialog of a repeat bill: every week on a weekday or every
// month on a day, from a start date and up to an optional end date.
#include <functional>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "domain/repeat/repeat_schedule.h"
#include "features/bill/repeat/repeat_rules.h"

class QDialog;
class QVBoxLayout;
class QWidget;

namespace tamvio::l10n {
class BillRepeatTexts;
}

namespace tamvio::features::repeat {

// The end of a dialog of this screen: the text button "Cancel" (rejects) and
// the filled button `go`, which runs `chosen` and then accepts.
void addCancelOrGo(QDialog* dialog, QVBoxLayout* column, const l10n::BillRepeatTexts& texts, const char* cancelName,
                   const std::string& go, const char* goName, std::function<void()> chosen);

// The weekday names of the texts' language.
WeekdayName weekdayNames(const l10n::BillRepeatTexts& texts);

// Opens the dialog on the given schedule (the defaults for `today` when none)
// and completes with the schedule saved, or nothing when it is cancelled.
QCoro::Task<std::optional<RepeatSchedule>> chooseSchedule(QWidget* parent, const l10n::BillRepeatTexts& texts,
                                                          std::optional<RepeatSchedule> given, std::string today);

}  // namespace tamvio::features::repeat
