// The staff pages' rules apart from their widgets: labels and month keys,
// who "Mark the rest present" marks, the calendar's days, the staff form's
// change set, and the salary dialog's figures and results.
#include <gtest/gtest.h>

#include <QtGui/QPalette>

#include "features/staff/staff_labels.h"
#include "features/staff/staff_rules.h"
#include "l10n/areas/staff_tests.h"

namespace tamvio::features::staff {
namespace {

namespace local = data::local;
namespace repo = data::repositories;

// Holds the loaded English texts in a function-local static, so the reference handed out stays
// valid for the whole run and the tests share one load.
const l10n::StaffTestsTexts& english() {
  static const auto texts = l10n::localizationsFor("en");
  return *texts;
}

// The two day-off fields are the same fact in two forms: weeklyOffs is a text list such as "1,3",
// weeklyOff one day number. Both default to none, so a test sets just the form it is about.
local::StaffMember member(std::string id, std::optional<std::string> weeklyOffs = std::nullopt,
                          std::optional<std::int64_t> weeklyOff = std::nullopt) {
  local::StaffMember staff;
  staff.id = std::move(id);
  staff.name = "Anil";
  staff.weeklyOffs = std::move(weeklyOffs);
  staff.weeklyOff = weeklyOff;
  return staff;
}

local::AttendanceDay mark(std::string date, std::string status) {
  local::AttendanceDay day;
  day.date = std::move(date);
  day.status = std::move(status);
  return day;
}

TEST(StaffLabels, MonthKeysRollOverYearsAndMonthsReadInTheLanguage) {
  // The shift of -15 crosses two year ends: three months back from March 2025 is December 2024,
  // and twelve more is December 2023. A shift of 0 must give the key back unchanged.
  const struct {
    const char* key;
    int by;
    const char* expected;
  } shifts[] = {{"2024-12", 1, "2025-01"}, {"2025-03", -15, "2023-12"}, {"2025-01", -1, "2024-12"},
                {"2025-01", 12, "2026-01"}, {"2026-04", 0, "2026-04"}};
  for (const auto& row : shifts) EXPECT_EQ(shiftMonth(row.key, row.by), row.expected) << row.key << " by " << row.by;

  EXPECT_EQ(monthLabel(english(), "2025-03"), "March 2025");
  // Only the parts that must hold in each language are checked, not the month's own word, so a
  // reworded translation does not break the test.
  for (const char* code : {"hi", "bn", "gu", "mr"}) {
    SCOPED_TRACE(code);
    const std::string label = monthLabel(*l10n::localizationsFor(code), "2025-03");
    EXPECT_NE(label.find("2025"), std::string::npos) << label;  // the year in Western digits
    EXPECT_EQ(label.find("March"), std::string::npos) << label;
  }
}

TEST(StaffLabels, StatusesHaveTheirTextsAndColoursAndAnythingElseIsNotMarked) {
  QPalette palette;
  // Half-transparent on purpose. The expected QColor(10, 20, 30) has alpha 255 and QColor's
  // comparison includes alpha, so statusColor must drop the palette's alpha for an unmarked day.
  palette.setColor(QPalette::Mid, QColor(10, 20, 30, 128));
  const struct {
    std::optional<std::string_view> status;
    const char* label;
    QColor colour;
  } rows[] = {
      {"present", "Present", QColor(0x2E, 0x7D, 0x32)}, {"half_day", "Half day", QColor(0xF9, 0xA8, 0x25)},
      {"absent", "Absent", QColor(0xC6, 0x28, 0x28)},   {"leave", "Leave", QColor(0x15, 0x65, 0xC0)},
      {"late", "Not marked", QColor(10, 20, 30)},       {std::nullopt, "Not marked", QColor(10, 20, 30)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.status.value_or("(none)")));
    EXPECT_EQ(statusLabel(english(), row.status), row.label);
    EXPECT_EQ(statusColor(palette, row.status), row.colour);  // fully opaque
  }
  // Days are numbered 1 for Monday to 7 for Sunday; the weekly-off values and the weekday
  // arguments in the tests below use the same numbers.
  EXPECT_EQ(weekdayName(english(), 1), "Monday");
  EXPECT_EQ(weekdayName(english(), 7), "Sunday");
}

TEST(StaffRules, TheRestAreTheUnmarkedMembersNotOnTheirWeeklyOff) {
  // 2026-04-12 is a Sunday.
  ASSERT_EQ(weekdayOf("2026-04-12"), 7);
  // One row for each reason to be marked or passed over. An attendance of nullopt means unmarked,
  // and only such rows can be among the rest.
  std::vector<repo::StaffDayRow> rows{
      {member("marked"), mark("2026-04-12", "absent")},
      {member("sunday-off", std::nullopt, 7), std::nullopt},
      {member("list-wins", "1,3", 7), std::nullopt},  // the list counts; the older single day does not
      {member("empty-list", "", 7), std::nullopt},    // an empty list: no day off at all
      {member("no-off"), std::nullopt},
  };
  // On Sunday (7) "sunday-off" drops out while "list-wins" stays, since its list is 1 and 3. On
  // Monday (1) it is the other way round. "marked" is left out both times, and the ids keep the
  // order of the rows.
  EXPECT_EQ(restToMark(rows, 7), (std::vector<std::string>{"list-wins", "empty-list", "no-off"}));
  EXPECT_EQ(restToMark(rows, 1), (std::vector<std::string>{"sunday-off", "empty-list", "no-off"}));

  EXPECT_EQ(cardSubtitle(english(), rows[1], 7), "Weekly off");
  EXPECT_EQ(cardSubtitle(english(), rows[1], 1), std::nullopt);
  EXPECT_EQ(cardSubtitle(english(), rows[0], 7), std::nullopt);  // a mark without times
  // A copy, so that adding times does not alter rows[0], which stands for a mark without them.
  auto timed = rows[0];
  timed.attendance->inTime = "09:05";
  EXPECT_EQ(cardSubtitle(english(), timed, 7), "In 09:05");
  timed.attendance->outTime = "18:00";
  EXPECT_EQ(cardSubtitle(english(), timed, 7), "In 09:05 · Out 18:00");

  // The second date is today: "Today" is put in front only when both dates are equal. The day
  // itself is written day first.
  EXPECT_EQ(dayButtonText(english(), "2026-04-15", "2026-04-15"), "Today · Wednesday 15/04/2026");
  EXPECT_EQ(dayButtonText(english(), "2026-04-12", "2026-04-15"), "Sunday 12/04/2026");
  // One day back over a month end; 2026 is no leap year, so February ends on the 28th.
  EXPECT_EQ(addDays("2026-03-01", -1), "2026-02-28");
}

// A member who joined on the 10th and left on the 20th, Sundays off, seen on
// 2026-04-15: what each day of April shows and whether it can be marked.
TEST(StaffRules, TheCalendarKnowsServiceTheFutureAndTheOffDays) {
  auto anil = member("a", "7");
  anil.joinedOn = "2026-04-10";
  anil.leftOn = "2026-04-20";
  // Marks are keyed by their date, which is how a cell finds its own. Days missing from the map
  // have no status.
  const std::map<std::string, local::AttendanceDay> marks{{"2026-04-12", mark("2026-04-12", "present")}};
  const auto cells = monthCells("2026-04", anil, marks, "2026-04-15");
  ASSERT_EQ(cells.size(), 30u);
  EXPECT_EQ(leadingBlanks("2026-04"), 2);  // the 1st is a Wednesday
  // Turns a cell into one line of words so that all its flags are compared at once, including
  // those that must be unset. "tap" stands for tappable(true) and "TAP" for tappable(false); no
  // expected text holds "TAP", so with false none of these days can be tapped.
  const auto shown = [&](int day) {
    // Cells run from the 1st without blanks, so day 15 is at index 14; the two leading blanks are
    // counted apart from them.
    const DayCell& c = cells[static_cast<std::size_t>(day - 1)];
    return std::string(c.inService ? "in" : "out") + (c.future ? " future" : "") + (c.off ? " off" : "") +
           (c.today ? " today" : "") + (c.status ? " " + *c.status : "") + (c.tappable(true) ? " tap" : "") +
           (c.tappable(false) ? " TAP" : "");
  };
  // A tap needs a day in service that is not in the future. The off fill does not depend on
  // service, as the 5th shows, but a mark removes it: the 12th is a Sunday and shows "present"
  // alone.
  const struct {
    int day;
    const char* expected;
  } rows[] = {
      {5, "out off"},             // a Sunday before joining: the off fill, no tap
      {9, "out"},                 // before joining
      {10, "in tap"},             // the joining day
      {12, "in present tap"},     // a marked Sunday is no off day
      {15, "in today tap"},       // today
      {19, "in future off"},      // a future Sunday
      {20, "in future"},          // the leaving day, ahead
      {21, "out future"},         // after leaving
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.day), row.expected) << "day " << row.day;
}

TEST(StaffRules, FieldTextsOfAmountsAndIncentives) {
  // Amounts are whole paise, 100 to the rupee: 1200050 becomes "12000.50". Both decimals are kept
  // except for zero, which is a bare "0", and no thousands separators are put in.
  const struct {
    std::int64_t paise;
    const char* text;
  } amounts[] = {{0, "0"}, {700000, "7000.00"}, {1200050, "12000.50"}, {1000000000, "10000000.00"}};
  for (const auto& row : amounts) EXPECT_EQ(amountFieldText(row.paise), row.text);
  // The value is in hundredths of a percent. Trailing zeros go, so 250 reads "2.5", but a zero
  // between digits must stay: 1205 is "12.05", not "12.5". None and 0 both give an empty field.
  const struct {
    std::optional<std::int64_t> bp;
    const char* text;
  } incentives[] = {{std::nullopt, ""}, {0, ""}, {500, "5"}, {250, "2.5"}, {1234, "12.34"}, {1205, "12.05"},
                    {10000, "100"}};
  for (const auto& row : incentives) EXPECT_EQ(incentiveText(row.bp), row.text) << row.bp.value_or(-1);
}

TEST(StaffRules, TheFormChecksItsFields) {
  // Name is the one field that must be filled, and blanks do not count as filled. A rate may have
  // grouping commas but no third decimal. The incentive's upper bound is inclusive: "100" passes
  // and "100.01" does not.
  const struct {
    const char* name;
    const char* rate;
    const char* incentive;
    const char* errors;  // name|rate|incentive
  } rows[] = {
      {"Anil", "", "", "||"},
      {" ", "", "", "Required||"},
      {"Anil", "1,200", "2.5", "||"},
      {"Anil", "12.345", "", "|Enter an amount like 120 or 120.50|"},
      {"Anil", "", "100", "||"},
      {"Anil", "", "100.01", "||0 to 100%"},
      {"Anil", "", "-1", "||0 to 100%"},
      {"Anil", "", "ten", "||0 to 100%"},
  };
  for (const auto& row : rows) {
    StaffFormFields fields;
    fields.name = row.name;
    fields.rate = row.rate;
    fields.incentive = row.incentive;
    const auto errors = checkFields(english(), fields);
    // The three errors are joined into one text, so an error that appears at the wrong field fails
    // the row as well as one that is missing.
    EXPECT_EQ(errors.name.value_or("") + "|" + errors.rate.value_or("") + "|" + errors.incentive.value_or(""),
              row.errors)
        << row.name << " " << row.rate << " " << row.incentive;
  }
}

TEST(StaffRules, ANewMemberSendsEveryKeyAndAnEditOnlyWhatChanged) {
  // The defaults of a new member show in the expected text: monthly pay, Sunday off and the given
  // date as joining day. An empty rate is sent as 0, whereas an empty phone or incentive is sent
  // as null.
  StaffFormFields fresh = newMemberFields("2026-04-15");
  fresh.name = "  Anil Pawar ";
  // dump() is compared as text, so the order of the keys counts as well as their values. The name
  // is trimmed, and with false no user_id key is sent.
  EXPECT_EQ(changeSet(fresh, false).dump(),
            R"({"name":"Anil Pawar","phone":null,"pay_type":"monthly","rate_paise":0,"incentive_bp":null,)"
            R"("weekly_off":7,"weekly_offs":[7],"joined_on":"2026-04-15","left_on":null})");
  EXPECT_EQ(changeSet(fresh, true)["user_id"], nullptr);

  // The member as the form saved it, read back (weekly_offs stored as text).
  local::StaffMember stored = member("a", "7", 7);
  // These values equal what the untouched form would send; otherwise the "nothing" row would not
  // come out as an empty object.
  stored.name = "Anil Pawar";
  stored.payType = "monthly";
  stored.joinedOn = "2026-04-15";
  stored.userId = "user-7";
  // Each row names an edit and the exact keys it may send. Off days go out in ascending order with
  // weekly_off as the lowest, so {7, 1} gives 1 and [1,7]. Clearing them sends null and an empty
  // list, since leaving the keys out would mean no change.
  const struct {
    const char* label;
    std::function<void(StaffFormFields&)> change;
    const char* sent;
  } edits[] = {
      {"nothing", [](StaffFormFields&) {}, "{}"},
      {"the incentive typed as 2.5", [](StaffFormFields& f) { f.incentive = "2.5"; }, R"({"incentive_bp":250})"},
      {"a rate typed as 1,200", [](StaffFormFields& f) { f.rate = "1,200"; }, R"({"rate_paise":120000})"},
      {"Sunday and Monday off", [](StaffFormFields& f) { f.offDays = {7, 1}; }, R"({"weekly_off":1,"weekly_offs":[1,7]})"},
      {"no day off", [](StaffFormFields& f) { f.offDays.clear(); }, R"({"weekly_off":null,"weekly_offs":[]})"},
      {"only the leaving date", [](StaffFormFields& f) { f.leftOn = "2026-05-31"; }, R"({"left_on":"2026-05-31"})"},
      {"a blank phone stays none", [](StaffFormFields& f) { f.phone = "  "; }, "{}"},
      {"the stored user kept", [](StaffFormFields&) {}, "{}"},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.label);
    // Read afresh from the stored member for each row, so one edit does not carry over into the
    // next.
    StaffFormFields fields = fieldsOf(stored);
    edit.change(fields);
    EXPECT_EQ(changedFrom(changeSet(fields, true), stored).dump(), edit.sent);
  }
  // A stored incentive of 0 shows empty and goes as none with the next change, not by itself.
  stored.incentiveBp = 0;
  StaffFormFields zero = fieldsOf(stored);
  EXPECT_EQ(zero.incentive, "");
  EXPECT_EQ(changedFrom(changeSet(zero, true), stored).dump(), "{}");
  zero.phone = "98200 11111";
  EXPECT_EQ(changedFrom(changeSet(zero, true), stored).dump(), R"({"phone":"98200 11111","incentive_bp":null})");
  // Put back to none, so that the last case differs from the stored member in its leaving date
  // alone.
  stored.incentiveBp.reset();
  // A left date cleared again after it was saved.
  stored.leftOn = "2026-05-31";
  StaffFormFields cleared = fieldsOf(stored);
  cleared.leftOn.reset();
  // A cleared date has to travel as an explicit null; an absent key says that nothing changed.
  EXPECT_EQ(changedFrom(changeSet(cleared, false), stored).dump(), R"({"left_on":null})");
}

TEST(StaffRules, UsersToLinkLeaveOutRemovedOnesInTheServersOrder) {
  const std::vector<Json> users{
      Json{{"id", "u1"}, {"name", "Ravi"}, {"phone", "+919800000002"}, {"removed", false}},
      Json{{"id", "u2"}, {"name", "Gone"}, {"phone", "+919800000003"}, {"removed", true}},
      Json{{"id", "u3"}, {"name", nullptr}, {"phone", "+919800000004"}},
      Json{{"id", "u4"}, {"name", "Sita"}},
  };
  // A missing "removed" key counts as not removed, as for u3 and u4. Name and phone are joined by
  // one space, and a null or missing part leaves no stray space behind.
  EXPECT_EQ(userChoices(users), (std::vector<std::pair<std::string, std::string>>{
                                    {"u1", "Ravi +919800000002"}, {"u3", "+919800000004"}, {"u4", "Sita"}}));
}

// All three figures are in paise: what was earned, what of it is already paid, and the advance
// still open.
repo::StaffMonth monthWith(std::int64_t earned, std::int64_t paid, std::int64_t advance) {
  repo::StaffMonth month;
  month.salary.salaryPaise = earned;
  month.salaryPaidPaise = paid;
  month.advancePaise = advance;
  return month;
}

TEST(StaffRules, TheSalaryDialogProposesFromTheMonthAndRecordsWhatIsTyped) {
  // Earned 10,000, nothing paid, 3,000 advance; and 15,000 advance against 10,000 to pay.
  const SalaryStart first = salaryStart(monthWith(1000000, 0, 300000));
  EXPECT_EQ(first.takeOff + " " + first.handOver, "3000.00 7000.00");
  const SalaryStart second = salaryStart(monthWith(1000000, 0, 1500000));
  EXPECT_EQ(second.takeOff + " " + second.handOver, "10000.00 0");
  const SalaryStart overpaid = salaryStart(monthWith(1000000, 1200000, 0));
  EXPECT_EQ(overpaid.takeOff + " " + overpaid.handOver, "0 0");

  // Folds the three outcomes into one text: field errors first, then no payment at all, which
  // leaves the dialog open, and otherwise the payment's amounts, mode and account.
  const auto checked = [](const char* handOver, const char* takeOff, std::int64_t advance) {
    const SalaryChecked c = checkSalary(english(), handOver, takeOff, advance, "upi", std::string("acc-1"));
    if (c.takeOffError || c.handOverError) return "take off: " + c.takeOffError.value_or("-") + ", hand over: " +
                                                  c.handOverError.value_or("-");
    if (!c.payment) return std::string("stays open");
    return std::to_string(c.payment->handOverPaise) + " + " + std::to_string(c.payment->takenOffPaise) + " " +
           c.payment->mode + " " + c.payment->accountId.value_or("(no account)");
  };
  // "3000.01" is 300001 paise, one more than the advance of 300000, so it is refused. The take-off
  // field may be empty or hold a figure when there is no advance, but the hand-over field must
  // always hold an amount, if only 0.
  const struct {
    const char* handOver;
    const char* takeOff;
    std::int64_t advance;
    std::string expected;
  } rows[] = {
      {"7000.00", "3000.00", 300000, "700000 + 300000 upi acc-1"},
      {"0", "10000.00", 1500000, "0 + 1000000 upi (no account)"},  // nothing handed over: no account
      {"100", "3000.01", 300000, "take off: Enter an amount like 120 or 120.50, hand over: -"},
      {"", "0", 300000, "take off: -, hand over: Enter an amount like 120 or 120.50"},
      {"0", "0", 300000, "stays open"},
      {"0", "", 0, "stays open"},
      {"12000", "5", 0, "1200000 + 0 upi acc-1"},  // no advance: a take-off is not counted
  };
  for (const auto& row : rows) EXPECT_EQ(checked(row.handOver, row.takeOff, row.advance), row.expected);
}

}  // namespace
}  // namespace tamvio::features::staff
