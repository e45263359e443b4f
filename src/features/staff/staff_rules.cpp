/*
 * Turns staff records into the values the staff pages show, and typed text back into checked
 * values ready to save. The functions keep no state, and those that need the current day take it
 * as an argument instead of reading the clock. Amounts stay in whole paise until they are
 * formatted. For the form, fieldsOf fills the fields, checkFields finds the errors, changeSet
 * builds the JSON and changedFrom drops what the stored row already holds. checkFields has to come
 * before changeSet, which turns an unreadable rate into 0 without a message. For a salary,
 * salaryStart fills the two amounts and checkSalary reads them back.
 */
#include "features/staff/staff_rules.h"

#include <algorithm>
#include <chrono>

#include "core/date_text.h"
#include "core/money.h"
#include "core/text.h"
#include "data/local/store/staff_off_days.h"
#include "features/staff/staff_labels.h"
#include "l10n/areas/staff.h"
#include "display/form_checks.h"

namespace tamvio::features::staff {
namespace {

namespace local = data::local;
namespace repo = data::repositories;

// Converts to a count of days, so weekdays and day offsets need no month or leap year handling of
// their own.
std::chrono::sys_days daysOf(std::string_view date) { return std::chrono::sys_days(core::DateText::parse(date)); }

// Text of nothing but spaces counts as not given, so changeSet stores null for it and not an empty
// string.
std::optional<std::string> given(const std::string& text) {
  std::string trimmed = core::trim(text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// A missing value becomes an explicit null, so its key stays in the change set and can clear a
// stored value; a key left out means no change.
template <typename T>
Json orNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

int weekdayOf(std::string_view date) {
  // iso_encoding gives Sunday as 7, where c_encoding would give 0; leadingBlanks and the off day
  // sets rely on 1 to 7.
  return static_cast<int>(std::chrono::weekday(daysOf(date)).iso_encoding());
}

std::string addDays(std::string_view date, int days) {
  // Adding to the day count carries over month ends: "2026-01-31" plus 1 is "2026-02-01", and
  // negative days go back.
  return core::DateText::of(std::chrono::year_month_day(daysOf(date) + std::chrono::days(days)));
}

std::set<int> offDaysOf(const local::StaffMember& member) {
  const auto days = local::StaffOffDays::offDays(member);
  // The set sorts the days and drops duplicates; changeSet relies on that order when it takes the
  // first one.
  return {days.begin(), days.end()};
}

std::string dayButtonText(const l10n::StaffTexts& texts, std::string_view day, std::string_view today) {
  std::string text = day == today ? texts.staffToday() + " · " : std::string();
  return text + weekdayName(texts, weekdayOf(day)) + " " + core::DateText::shown(day);
}

std::vector<std::string> restToMark(const std::vector<repo::StaffDayRow>& rows, int weekday) {
  std::vector<std::string> ids;
  for (const auto& row : rows) {
    // Any mark keeps a member out, an absence or leave included, so marking the rest never
    // replaces a mark already made.
    if (!row.attendance && !offDaysOf(row.staff).contains(weekday)) ids.push_back(row.staff.id);
  }
  return ids;
}

std::optional<std::string> cardSubtitle(const l10n::StaffTexts& texts, const repo::StaffDayRow& row,
                                        int weekday) {
  if (row.attendance) {
    std::vector<std::string> parts;
    if (row.attendance->inTime) parts.push_back(texts.inAt(*row.attendance->inTime));
    if (row.attendance->outTime) parts.push_back(texts.outAt(*row.attendance->outTime));
    // A mark without times ends here with no subtitle; it must not fall through to the weekly off
    // text, which is for unmarked days.
    if (parts.empty()) return std::nullopt;
    return parts.size() == 1 ? parts[0] : parts[0] + " · " + parts[1];
  }
  if (offDaysOf(row.staff).contains(weekday)) return texts.weeklyOffDay();
  return std::nullopt;
}

// April 2026 starts on a Wednesday, ISO day 3, so it gets 2 blanks; a month starting on Monday
// gets 0 and one starting on Sunday gets 6.
int leadingBlanks(std::string_view monthKey) { return weekdayOf(std::string(monthKey) + "-01") - 1; }

std::vector<DayCell> monthCells(std::string_view monthKey, const local::StaffMember& member,
                                const std::map<std::string, local::AttendanceDay>& marks, std::string_view today) {
  const auto first = core::DateText::parse(std::string(monthKey) + "-01");
  // The calendar resolves the month's last day, so "2028-02" gives 29 cells and "2026-02" gives
  // 28.
  const unsigned last = static_cast<unsigned>((first.year() / first.month() / std::chrono::last).day());
  const std::set<int> off = offDaysOf(member);
  std::vector<DayCell> cells;
  for (unsigned day = 1; day <= last; ++day) {
    DayCell cell;
    cell.date = core::DateText::of(first.year() / first.month() / std::chrono::day(day));
    cell.day = static_cast<int>(day);
    if (const auto mark = marks.find(cell.date); mark != marks.end()) cell.status = mark->second.status;
    // Dates compare as text, which follows day order because they are year first and zero-padded.
    // Both end days count as in service, and a missing date leaves that end open.
    cell.inService = (!member.joinedOn || cell.date >= *member.joinedOn) && (!member.leftOn || cell.date <= *member.leftOn);
    cell.future = cell.date > today;
    // Needs the status set above: a mark on a weekly off day shows as the mark, not as off.
    cell.off = !cell.status && off.contains(weekdayOf(cell.date));
    cell.today = cell.date == today;
    cells.push_back(std::move(cell));
  }
  return cells;
}

std::string daysSummary(const l10n::StaffTexts& texts, const repo::StaffMonth& month) {
  const auto& result = month.salary;
  return texts.daysSummary(result.presentDays, result.halfDays, result.absentDays, result.leaveDays,
                           result.weeklyOffDays);
}

std::string modeName(const l10n::StaffTexts& texts, std::string_view mode) {
  if (mode == "upi") return texts.upi();
  if (mode == "bank") return texts.accountKindBank();
  return texts.accountKindCash();
}

MonthFigures monthFigures(const l10n::StaffTexts& texts, const l10n::DateTexts& dates, const repo::StaffMonth& month,
                          std::string_view monthKey, std::string_view today, bool mayChange) {
  MonthFigures shown;
  shown.monthLabel = monthLabel(dates, monthKey);
  // The first seven characters of today are its month. On "2026-04-15" the page for "2026-03" may
  // go forward and the one for "2026-04" may not, so the switcher stops at the current month.
  shown.nextMonth = monthKey < today.substr(0, 7);
  shown.summary = daysSummary(texts, month);
  shown.earnedLabel = texts.salaryFor(shown.monthLabel);
  shown.earned = core::Money(month.salary.salaryPaise).format();
  shown.paid = core::Money(month.salaryPaidPaise).format();
  shown.showPaid = month.salaryPaidPaise >= 1;
  shown.advance = core::Money(month.advancePaise).format();
  shown.showAdvance = month.advancePaise > 0;
  shown.due = core::Money(month.toPayPaise()).format();
  shown.showActions = mayChange;
  // Looks only at the amount due; whether the user may change anything is carried apart, in
  // showActions.
  shown.mayPay = month.toPayPaise() > 0;
  for (const auto& payment : month.payments) {
    PaymentRow row{.id = payment.id, .cancelled = payment.status == "cancelled"};
    // A salary payment is titled with its own month, which can differ from the month on the page;
    // the page's month stands in when the payment has none.
    row.title = payment.kind == "advance"
                    ? texts.advance()
                    : texts.salaryFor(monthLabel(dates, payment.month ? std::string_view(*payment.month) : monthKey));
    row.lines.push_back(core::DateText::shown(payment.paidOn) + " · " + modeName(texts, payment.mode));
    if (payment.advanceDeductedPaise > 0) {
      row.lines.push_back(texts.advanceTakenOff(core::Money(payment.advanceDeductedPaise).format()));
    }
    if (row.cancelled) row.lines.push_back(texts.cancelled());
    row.amount = core::Money(payment.amountPaise).format();
    row.cancellable = !row.cancelled && mayChange;
    shown.payments.push_back(std::move(row));
  }
  return shown;
}

std::string amountFieldText(std::int64_t paise) {
  if (paise == 0) return "0";
  std::string text;
  // Keeps only what a number needs, dropping the currency sign and the grouping. Going byte by
  // byte is fine for a UTF-8 sign, since no byte of a multi-byte character equals an ASCII digit,
  // point or minus.
  for (const char c : core::Money(paise).format()) {
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') text += c;
  }
  return text;
}

std::string incentiveText(std::optional<std::int64_t> basisPoints) {
  if (!basisPoints || *basisPoints == 0) return {};
  const std::int64_t whole = *basisPoints / 100;
  // One percent is 100 basis points, so 1234 splits into 12 and 34.
  const std::int64_t part = *basisPoints % 100;
  if (part == 0) return std::to_string(whole);
  if (part % 10 == 0) return std::to_string(whole) + "." + std::to_string(part / 10);
  // A part under 10 needs its leading zero: 1205 becomes "12.05", where a plain join would read
  // "12.5". A part ending in 0 was shortened above, 250 to "2.5".
  return std::to_string(whole) + (part < 10 ? ".0" : ".") + std::to_string(part);
}

StaffFormFields newMemberFields(std::string today) {
  StaffFormFields fields;
  fields.joinedOn = std::move(today);
  return fields;
}

StaffFormFields fieldsOf(const local::StaffMember& member) {
  StaffFormFields fields;
  fields.name = member.name;
  fields.phone = member.phone.value_or("");
  // A rate of 0 shows as an empty field; changeSet falls back to 0 for a field it cannot read as
  // an amount, so an untouched form saves the same rate.
  fields.rate = member.ratePaise == 0 ? std::string() : amountFieldText(member.ratePaise);
  fields.payType = member.payType;
  fields.incentive = incentiveText(member.incentiveBp);
  fields.offDays = offDaysOf(member);
  fields.joinedOn = member.joinedOn;
  fields.leftOn = member.leftOn;
  fields.userId = member.userId;
  return fields;
}

StaffFormErrors checkFields(const l10n::StaffTexts& texts, const StaffFormFields& fields) {
  StaffFormErrors errors;
  errors.name = display::requiredValidator(texts, fields.name);
  errors.rate = display::optionalAmountValidator(texts, fields.rate);
  if (given(fields.incentive)) {
    // The money parser doubles as a percent parser, since both have two decimals: "2.5" gives 250
    // basis points. The limit of 10000 is 100 percent.
    const auto basisPoints = core::Money::parsePaise(fields.incentive);
    if (!basisPoints || *basisPoints > 10000) errors.incentive = texts.incentiveInvalid();
  }
  return errors;
}

Json changeSet(const StaffFormFields& fields, bool withUser) {
  Json changes = Json::object();
  changes["name"] = core::trim(fields.name);
  changes["phone"] = orNull(given(fields.phone));
  changes["pay_type"] = fields.payType;
  changes["rate_paise"] = core::Money::parsePaise(fields.rate).value_or(0);
  changes["incentive_bp"] = given(fields.incentive) ? orNull(core::Money::parsePaise(fields.incentive)) : Json(nullptr);
  // The single-day key gets the lowest chosen day, the list key below gets them all: {3, 7} gives
  // 3 and [3, 7].
  changes["weekly_off"] = fields.offDays.empty() ? Json(nullptr) : Json(*fields.offDays.begin());
  changes["weekly_offs"] = Json(std::vector<int>(fields.offDays.begin(), fields.offDays.end()));
  changes["joined_on"] = orNull(fields.joinedOn);
  changes["left_on"] = orNull(fields.leftOn);
  // Without the user list the key is left out, not set to null, so saving does not clear an
  // existing link.
  if (withUser) changes["user_id"] = orNull(fields.userId);
  return changes;
}

Json changedFrom(const Json& changes, const local::StaffMember& stored) {
  const std::vector<int> storedDays = local::StaffOffDays::offDays(stored);
  Json storedValues = Json::object();
  storedValues["name"] = stored.name;
  storedValues["phone"] = orNull(stored.phone);
  storedValues["pay_type"] = stored.payType;
  storedValues["rate_paise"] = stored.ratePaise;
  storedValues["incentive_bp"] = orNull(stored.incentiveBp);
  storedValues["weekly_off"] = orNull(stored.weeklyOff);
  storedValues["joined_on"] = orNull(stored.joinedOn);
  storedValues["left_on"] = orNull(stored.leftOn);
  storedValues["user_id"] = orNull(stored.userId);
  Json left = Json::object();
  for (const auto& [key, value] : changes.items()) {
    if (key == "weekly_offs") {
      const auto days = value.get<std::vector<int>>();
      // Both lists are compared in the text form offDaysText gives them, not as JSON arrays.
      if (local::offDaysText(days) != local::offDaysText(storedDays)) left[key] = value;
    } else if (storedValues.value(key, Json()) != value) {
      left[key] = value;
    }
  }
  // A stored incentive of 0 reads as none: alone it is no change, but it
  // goes as none with any other.
  if (left.size() == 1 && left.contains("incentive_bp") && left["incentive_bp"].is_null() && stored.incentiveBp == 0)
    left.erase("incentive_bp");
  const bool offDaysChanged = left.contains("weekly_off") || left.contains("weekly_offs");
  // Going from {3} to {3, 7} leaves weekly_off at 3, so the loop above kept only weekly_offs; this
  // puts its partner back.
  if (offDaysChanged) {
    for (const char* key : {"weekly_off", "weekly_offs"}) {
      if (changes.contains(key)) left[key] = changes[key];
    }
  }
  return left;
}

std::vector<std::pair<std::string, std::string>> userChoices(const std::vector<Json>& users) {
  std::vector<std::pair<std::string, std::string>> choices;
  for (const Json& user : users) {
    if (!user.is_object() || !user.contains("id")) continue;
    // Only a boolean true hides a user; a missing flag or one of another type leaves the user in
    // the list.
    if (const auto removed = user.find("removed"); removed != user.end() && removed->is_boolean() && removed->get<bool>())
      continue;
    const auto textOf = [&user](const char* key) {
      const auto found = user.find(key);
      return found != user.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    const Json& id = user["id"];
    // An id that is not a string is written as its JSON text, so the number 7 becomes "7".
    choices.emplace_back(id.is_string() ? id.get<std::string>() : id.dump(),
                         core::trim(textOf("name") + " " + textOf("phone")));
  }
  return choices;
}

SalaryStart salaryStart(const repo::StaffMonth& month) {
  const std::int64_t takeOff = month.suggestedDeductionPaise();
  // The two amounts add up to what is due: with 9000.00 to pay and 2000.00 suggested, the fields
  // start at "2000.00" and "7000.00".
  return {amountFieldText(takeOff), amountFieldText(month.toPayPaise() - takeOff)};
}

SalaryChecked checkSalary(const l10n::StaffTexts& texts, std::string_view handOver, std::string_view takeOff,
                          std::int64_t advancePaise, std::string mode, std::optional<std::string> accountId) {
  SalaryChecked checked;
  const bool deducting = advancePaise >= 1;
  const auto takenOff = core::Money::parsePaise(takeOff);
  // With no advance outstanding the take-off text is ignored, even when it cannot be read.
  if (deducting && (!takenOff || *takenOff > advancePaise)) checked.takeOffError = texts.invalidAmount();
  checked.handOverError = display::amountText(texts, handOver, true);
  // Returns only after both fields are checked, so both messages can show at once.
  if (checked.takeOffError || checked.handOverError) return checked;
  SalaryPayment payment;
  payment.handOverPaise = *core::Money::parsePaise(handOver);
  // The dereference relies on the check above, which returned early if a take-off was due but
  // unreadable.
  payment.takenOffPaise = deducting ? *takenOff : 0;
  // A hand-over of 0 with a take-off of 2000.00 still passes: the salary then goes wholly against
  // the advance.
  if (payment.handOverPaise == 0 && payment.takenOffPaise == 0) return checked;
  payment.mode = std::move(mode);
  if (payment.handOverPaise > 0) payment.accountId = std::move(accountId);
  checked.payment = std::move(payment);
  return checked;
}

}  // namespace tamvio::features::staff
