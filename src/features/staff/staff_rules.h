#pragma once
// The rules of the staff pages, apart from their widgets: the day bar, who
// "Mark the rest present" marks, a card's subtitle, the cells of a member's
// month calendar, the staff form's fields and the change set it saves, and
// the salary and advance dialogs' figures and results. Every amount comes
// from the member's StaffMonth; nothing here adds up rupees of its own.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/local/tables/attendance_table.h"
#include "data/local/tables/staff_table.h"
#include "data/repositories/staff_rows.h"

namespace tamvio::l10n {
class DateTexts;
class StaffTexts;
}  // namespace tamvio::l10n

namespace tamvio::features::staff {

using Json = nlohmann::ordered_json;

// ---- Days

// The ISO weekday (1 Monday to 7 Sunday) of a "yyyy-MM-dd" date.
int weekdayOf(std::string_view date);
// The date that many days away.
std::string addDays(std::string_view date, int days);
// The member's weekly off days (the list, else the single older day).
std::set<int> offDaysOf(const data::local::StaffMember& member);
// "Today · Wednesday 15/04/2026", or without "Today · " for another day.
std::string dayButtonText(const l10n::StaffTexts& texts, std::string_view day, std::string_view today);

// ---- The staff list

// The members "Mark the rest present" marks, in list order: not marked for
// the day and not on a weekly off that weekday.
std::vector<std::string> restToMark(const std::vector<data::repositories::StaffDayRow>& rows, int weekday);
// "In 09:05 · Out 18:00" of a mark (none without times); "Weekly off" for an
// unmarked weekly off; else none.
std::optional<std::string> cardSubtitle(const l10n::StaffTexts& texts, const data::repositories::StaffDayRow& row,
                                        int weekday);

// ---- A member's month

struct DayCell {
  std::string date;
  int day = 0;
  std::optional<std::string> status;  // the day's mark
  bool inService = true;              // on or after joining, on or before leaving
  bool future = false;
  bool off = false;  // unmarked and a weekly off day
  bool today = false;
  // A tap marks the day: only for a user who may change, in service and not ahead.
  bool tappable(bool mayChange) const { return mayChange && inService && !future; }
  friend bool operator==(const DayCell&, const DayCell&) = default;
};

// Empty cells before the 1st: its ISO weekday less one.
int leadingBlanks(std::string_view monthKey);
std::vector<DayCell> monthCells(std::string_view monthKey, const data::local::StaffMember& member,
                                const std::map<std::string, data::local::AttendanceDay>& marks, std::string_view today);
// "20 present · 1 half day · 2 absent · 1 leave · 4 off" of the month's result.
std::string daysSummary(const l10n::StaffTexts& texts, const data::repositories::StaffMonth& month);
// The mode's name in the payments list: "UPI", "Bank", else "Cash".
std::string modeName(const l10n::StaffTexts& texts, std::string_view mode);

// A payment of the month's list as it shows.
struct PaymentRow {
  std::string id{};
  std::string title{};               // "Advance", else "Salary for March 2026"
  std::vector<std::string> lines{};  // date and mode, the advance taken off, "Cancelled"
  std::string amount{};
  bool cancelled = false;    // struck through
  bool cancellable = false;  // its cancel button shows
  friend bool operator==(const PaymentRow&, const PaymentRow&) = default;
};

// Everything the month page shows under its calendar, from the live month.
struct MonthFigures {
  std::string monthLabel;
  bool nextMonth = false;  // a later month may be shown
  std::string summary;
  std::string earnedLabel, earned, paid, advance, due;
  bool showPaid = false, showAdvance = false;
  bool showActions = false;  // pay and advance, for a user who may change
  bool mayPay = false;
  std::vector<PaymentRow> payments;  // none: "Nothing yet"
  friend bool operator==(const MonthFigures&, const MonthFigures&) = default;
};

MonthFigures monthFigures(const l10n::StaffTexts& texts, const l10n::DateTexts& dates,
                          const data::repositories::StaffMonth& month, std::string_view monthKey,
                          std::string_view today, bool mayChange);

// ---- The staff form

struct StaffFormFields {
  std::string name, phone, rate, incentive;
  std::string payType = "monthly";
  std::set<int> offDays{7};
  std::optional<std::string> joinedOn, leftOn, userId;
};

struct StaffFormErrors {
  std::optional<std::string> name, rate, incentive;
  bool any() const { return name || rate || incentive; }
};

// An amount put into a field: "0", else the rupees without sign or grouping ("7000.00").
std::string amountFieldText(std::int64_t paise);
// Basis points as a percent: 500 "5", 250 "2.5", 1234 "12.34"; empty for none or 0.
std::string incentiveText(std::optional<std::int64_t> basisPoints);
// A new member's form: today's joining date.
StaffFormFields newMemberFields(std::string today);
StaffFormFields fieldsOf(const data::local::StaffMember& member);
StaffFormErrors checkFields(const l10n::StaffTexts& texts, const StaffFormFields& fields);
// The change set for saveStaff; "user_id" only when the user list was asked for.
Json changeSet(const StaffFormFields& fields, bool withUser);
// The change set less what equals the stored row; weekly_off and
// weekly_offs travel together, and a stored incentive of 0 against an
// empty field is no change by itself. Empty: nothing changed.
Json changedFrom(const Json& changes, const data::local::StaffMember& stored);

// The app users to link, in the server's order without removed ones: id and
// "name phone", trimmed.
std::vector<std::pair<std::string, std::string>> userChoices(const std::vector<Json>& users);

// ---- Salary and advances

struct SalaryStart {
  std::string takeOff;   // the suggested deduction
  std::string handOver;  // to pay less that
};
SalaryStart salaryStart(const data::repositories::StaffMonth& month);

struct SalaryPayment {
  std::int64_t handOverPaise = 0;
  std::int64_t takenOffPaise = 0;
  std::string mode;
  std::optional<std::string> accountId;
  friend bool operator==(const SalaryPayment&, const SalaryPayment&) = default;
};

struct SalaryChecked {
  std::optional<std::string> takeOffError, handOverError;
  std::optional<SalaryPayment> payment;  // none: stay open (a message, or nothing to record)
};
// Both fields checked; a take-off counts only while an advance is
// outstanding, and may not exceed it; hand-over plus take-off of 0 records
// nothing; the account goes with the payment only when money is handed over.
SalaryChecked checkSalary(const l10n::StaffTexts& texts, std::string_view handOver, std::string_view takeOff,
                          std::int64_t advancePaise, std::string mode, std::optional<std::string> accountId);

}  // namespace tamvio::features::staff
