// Staff payments, attendance days and the weekly off days of staff rows.
#include "core/deterministic_id.h"
#include "data/local/store/staff_off_days.h"
#include "money_books.h"

namespace tamvio::data::local::testing {
namespace {

// At 20:00 UTC it is already 01:30 of the next day in India, so a cancel at this moment belongs to
// 2 April there.
constexpr const char* lateEvening = "2026-04-01T20:00:00Z";  // 2026-04-02 in India
// The expected cancelled_at value, in Unix seconds.
const std::string lateEveningSeconds = "1775073600";

// The text decides whenever it is not null, even if it is empty; the single day counts only
// without a text. In "1,3, 7" with a single day of 2, the result is 1, 3, 7 and the 2 is ignored.
TEST(StaffOffDays, FromTheStoredColumns) {
  struct Row {
    const char* label;
    std::optional<std::string> text;
    std::optional<std::int64_t> single;
    std::vector<int> expected;
  };
  // Pieces are trimmed and must be whole numbers from 1 to 7. From "+2,-3,4.0, 6 " the +2 and the
  // 6 remain, -3 is out of range and 4.0 is not written as a whole number. Reading keeps the first
  // place of a repeated day and does not sort.
  const std::vector<Row> rows{
      {"the text counts, blanks ignored", "1,3, 7", 2, {1, 3, 7}},
      {"bad, empty, out-of-range and repeated pieces drop", "0,8,x,,3,3", std::nullopt, {3}},
      {"days keep the order they first appear in", "7,2,7,5", std::nullopt, {7, 2, 5}},
      {"the single day without a text", std::nullopt, 5, {5}},
      {"no text and no single day", std::nullopt, std::nullopt, {}},
      {"an empty text alone counts", "", 5, {}},
      {"signs and fractions", "+2,-3,4.0, 6 ", std::nullopt, {2, 6}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(offDaysFrom(row.text, row.single), row.expected);
    StaffMember staff;
    staff.weeklyOffs = row.text;
    staff.weeklyOff = row.single;
    // The same two columns read through a staff row must give the same days as the plain function.
    EXPECT_EQ(StaffOffDays::offDays(staff), row.expected);
  }
}

TEST(StaffOffDays, TextIsSortedAndNullWhenEmpty) {
  EXPECT_EQ(offDaysText(std::vector<int>{7, 1, 3}), std::optional<std::string>("1,3,7"));
  // An empty list becomes null and not an empty text. The difference matters on reading, where
  // null lets the single day count and an empty text means no off days.
  EXPECT_EQ(offDaysText(std::vector<int>{}), std::nullopt);
  // Writing sorts and reading keeps the order, so 6, 2 comes back as 2, 6.
  EXPECT_EQ(offDaysFrom(offDaysText(std::vector<int>{6, 2}), std::nullopt), (std::vector<int>{2, 6}));
}

// The stamp comes from millis; a create defaults to 1000 and a cancel to 2000, which puts the
// cancel later.
SyncOp staffPayment(const std::string& id, const std::string& type, Json payload, std::int64_t millis = 1000) {
  return StoreTest::op("staff_payment", id, type, std::move(payload), stamp(millis));
}
SyncOp cancel(const std::string& id, const char* moment, std::int64_t millis = 2000) {
  return staffPayment(id, "cancel", {{"cancelled_at", moment}}, millis);
}

// Has neither a month nor a deduction, so the stored row shows what a missing key becomes: NULL
// for the month and 0 for the deduction. It posts two rows, cash and staff_advance.
Json advance(std::int64_t amount) {
  return Json{{"staff_id", "st-1"}, {"kind", "advance"}, {"amount_paise", amount}, {"mode", "cash"},
              {"paid_on", "2026-03-05"}, {"made_by_name", "Asha"}};
}
// The amount is what is paid out, after the deduction. With 20000 paid and 5000 deducted, the
// salary account takes 25000, the bank gives 20000 and the advance goes down by 5000.
Json salary(std::int64_t amount, std::int64_t deducted) {
  Json payload{{"staff_id", "st-1"}, {"kind", "salary"}, {"month", "2026-03"}, {"amount_paise", amount},
               {"mode", "bank"}, {"account_id", "acc-2"}, {"paid_on", "2026-04-01"}, {"note", "March"}};
  // A deduction of 0 leaves the key out altogether, so these salaries also test a payload without
  // it.
  if (deducted) payload["advance_deducted_paise"] = deducted;
  return payload;
}

// Changes the copy it was given; a null in changes sets the key to null and does not remove it.
Json with(Json payload, const Json& changes) {
  payload.update(changes);
  return payload;
}

class StaffStoreTest : public MoneyBooksTest {};

TEST_F(StaffStoreTest, StaffPaymentCreate) {
  // An advance of 5000 followed by a salary that deducts 5000 brings the staff_advance account to
  // 0 across both payments. In the last case the 4 rows are two from the advance and two from its
  // cancel; the replayed create adds none and does not make the payment active again.
  run(std::vector<ApplyCase>{
      {"an advance in cash",
       {},
       staffPayment("sp-1", "create", advance(5000)),
       {{"SELECT kind || '/' || coalesce(month, 'NULL') || '/' || advance_deducted_paise || '/' || status || '/' || "
         "created_by || '/' || created_by_name FROM staff_payments WHERE id = 'sp-1'",
         "advance/NULL/0/active/user-1/Asha"},
        {net("sp-1"), "cash=-5000 staff_advance=5000"},
        {journals("sp-1"), "staff_payment@2026-03-05"},
        {"SELECT count(*) FROM ledger_entries WHERE source_id = 'sp-1' AND firm_id IS NULL", "2"}}},
      {"a salary that settles an earlier advance clears it",
       {staffPayment("sp-2a", "create", advance(5000))},
       staffPayment("sp-2", "create", salary(20000, 5000)),
       {{net("sp-2"), "bank[acc-2]=-20000 salary=25000 staff_advance=-5000"},
        {"SELECT sum(debit_paise - credit_paise) FROM ledger_entries WHERE account = 'staff_advance' "
         "AND source_id IN ('sp-2a', 'sp-2')",
         "0"}}},
      {"a salary without a deduction posts no staff advance entry",
       {},
       staffPayment("sp-3", "create", salary(18000, 0)),
       {{net("sp-3"), "bank[acc-2]=-18000 salary=18000"},
        {"SELECT advance_deducted_paise FROM staff_payments WHERE id = 'sp-3'", "0"}}},
      {"a create replayed after its cancel stays cancelled and posts nothing new",
       {staffPayment("sp-4", "create", advance(700)), cancel("sp-4", lateEvening)},
       staffPayment("sp-4", "create", advance(700)),
       {{"SELECT status FROM staff_payments WHERE id = 'sp-4'", "cancelled"},
        {"SELECT count(*) FROM ledger_entries WHERE source_id = 'sp-4'", "4"},
        {net("sp-4"), ""}}},
  });
}

TEST_F(StaffStoreTest, StaffPaymentCancel) {
  // The salary was paid on 1 April and the cancel falls on 1 April in UTC but 2 April in India, so
  // the two journal dates would be alike if the UTC day were used. In the second case the later
  // cancel is on another day, yet the first moment and the 4 rows stay.
  run(std::vector<ApplyCase>{
      {"a cancel posts the mirror on the cancel day",
       {staffPayment("sp-c1", "create", salary(20000, 5000))},
       cancel("sp-c1", lateEvening),
       {{"SELECT status || '/' || cancelled_at FROM staff_payments WHERE id = 'sp-c1'",
         "cancelled/" + lateEveningSeconds},
        {journals("sp-c1"), "staff_payment@2026-04-01 staff_payment_cancel@2026-04-02"},
        {net("sp-c1"), ""}}},
      {"a second cancel writes nothing",
       {staffPayment("sp-c2", "create", advance(900)), cancel("sp-c2", lateEvening)},
       cancel("sp-c2", "2026-04-03T04:00:00Z", 3000),
       {{"SELECT cancelled_at FROM staff_payments WHERE id = 'sp-c2'", lateEveningSeconds},
        {"SELECT count(*) FROM ledger_entries WHERE source_id = 'sp-c2'", "4"}}},
  });
}

// The id is derived from the staff member and the date, so devices that mark the same day
// independently write to the same row.
const std::string day1 = core::DeterministicId::attendance("st-1", "2026-04-01");

// The node is part of the stamp and stands for the device that made the mark.
SyncOp mark(const std::string& id, const std::string& type, Json payload, std::int64_t millis,
            std::string_view node = "a") {
  return StoreTest::op("attendance", id, type, std::move(payload), stamp(millis, 0, node));
}
// A first mark needs the staff member and the date, so they are added here. Updates of a marked
// day are built without them.
Json newDay(const char* date, Json values) {
  return with(Json{{"staff_id", "st-1"}, {"date", date}}, values);
}
// Null times are shown as a dash, since joining a null with || would turn the whole text into
// NULL.
std::string day(const std::string& id) {
  return "SELECT staff_id || '/' || date || '/' || status || '/' || coalesce(in_time, '-') || '/' || "
         "coalesce(out_time, '-') FROM attendance WHERE id = '" +
         id + "'";
}
std::string clocksOf(const std::string& id) { return "SELECT field_hlcs FROM attendance WHERE id = '" + id + "'"; }
// The result is compared with the column as text, so an extra, missing or differently ordered key
// fails the case. List the keys in alphabetical order, as the cases do.
std::string clockMap(std::initializer_list<std::pair<const char*, std::string>> keys) {
  Json map = Json::object();
  for (const auto& [key, hlc] : keys) map[key] = hlc;
  return map.dump();
}

// Create and update take the same path, so each case says which it sends.
TEST_F(StaffStoreTest, AttendanceMark) {
  // Each case marks a day of its own, so no case sees the values or clocks of another.
  const std::string day2 = core::DeterministicId::attendance("st-1", "2026-04-02");
  const std::string day3 = core::DeterministicId::attendance("st-1", "2026-04-03");
  const std::string day4 = core::DeterministicId::attendance("st-1", "2026-04-04");
  const std::string day5 = core::DeterministicId::attendance("st-1", "2026-04-05");
  // Each field is merged by its own clock. On day2 the status was only a default and had no clock,
  // so a status stamped 2000 is taken although the row's stamp is 5000, and the row keeps 5000 as
  // the latest. On day3 the status does have a clock of 5000, so the one from 2000 loses. On day4
  // the newer null clears the out time, while the in time, absent from the second payload, stays
  // at 09:00.
  run(std::vector<ApplyCase>{
      {"a first mark with only an out time is present, and only the out time has a clock",
       {},
       mark(day1, "create", newDay("2026-04-01", {{"out_time", "18:30"}}), 1000),
       {{day(day1), "st-1/2026-04-01/present/-/18:30"},
        {clocksOf(day1), clockMap({{"out_time", stamp(1000)}})},
        {"SELECT hlc FROM attendance WHERE id = '" + day1 + "'", stamp(1000)}}},
      {"a later status with an older stamp still sets the default",
       {mark(day2, "create", newDay("2026-04-02", {{"out_time", "18:30"}}), 5000)},
       mark(day2, "update", {{"status", "half_day"}}, 2000),
       {{day(day2), "st-1/2026-04-02/half_day/-/18:30"},
        {clocksOf(day2), clockMap({{"out_time", stamp(5000)}, {"status", stamp(2000)}})},
        {"SELECT hlc FROM attendance WHERE id = '" + day2 + "'", stamp(5000)}}},
      {"an older status loses to a newer one",
       {mark(day3, "create", newDay("2026-04-03", {{"status", "absent"}}), 5000)},
       mark(day3, "update", {{"status", "present"}}, 2000),
       {{day(day3), "st-1/2026-04-03/absent/-/-"}}},
      {"a create of a marked day merges; staff and date never change; a null clears a time",
       {mark(day4, "create", newDay("2026-04-04", {{"in_time", "09:00"}, {"out_time", "17:00"}}), 1000)},
       mark(day4, "create",
            {{"staff_id", "st-9"}, {"date", "2026-05-01"}, {"status", "leave"}, {"out_time", nullptr}}, 2000, "b"),
       {{day(day4), "st-1/2026-04-04/leave/09:00/-"}}},
      {"a mark whose values are all older writes nothing",
       {mark(day5, "create", newDay("2026-04-05", {{"status", "absent"}, {"in_time", "10:00"}}), 5000)},
       mark(day5, "update", {{"status", "present"}, {"in_time", "09:00"}}, 4000),
       {{day(day5), "st-1/2026-04-05/absent/10:00/-"},
        {"SELECT hlc FROM attendance WHERE id = '" + day5 + "'", stamp(5000)}}},
  });
}

// An in time from one device and an out time from another meet in one row
// whatever order they arrive in.
TEST_F(StaffStoreTest, AttendanceMarksOfTwoDevicesMeetInEitherOrder) {
  // One result per order of arrival. The text put in it holds neither the id nor the date, so the
  // two days can be compared directly.
  std::vector<std::string> results;
  for (const char* date : {"2026-04-10", "2026-04-11"}) {
    const std::string id = core::DeterministicId::attendance("st-1", date);
    std::vector<SyncOp> records{mark(id, "create", newDay(date, {{"in_time", "09:00"}}), 1000, "a"),
                                mark(id, "create", newDay(date, {{"out_time", "18:00"}}), 1200, "b")};
    // On the second date one result is already stored, so the records swap places and the out time
    // arrives first. Their stamps and nodes do not change.
    if (results.size() == 1) std::swap(records[0], records[1]);
    for (const SyncOp& record : records) applyTwice(record);
    // Reads the row's stamp and the clock of each time, so the comparison covers the merge data as
    // well as the visible values.
    results.push_back(scalar("SELECT status || '/' || in_time || '/' || out_time || '/' || hlc || '/' || "
                             "json_extract(field_hlcs, '$.in_time') || '/' || json_extract(field_hlcs, '$.out_time') "
                             "FROM attendance WHERE id = '" + id + "'"));
  }
  // The row carries the later stamp, 1200 from node b, while the in time keeps its own stamp of
  // 1000. The short form stamp(1000) has to equal the stamp of node a here, because the record was
  // made with that node.
  EXPECT_EQ(results[0], "present/09:00/18:00/" + stamp(1200, 0, "b") + "/" + stamp(1000) + "/" + stamp(1200, 0, "b"));
  EXPECT_EQ(results[1], results[0]);
}

// Bad input has to fail even where good input would change nothing: a second cancel with a proper
// moment is ignored, but one whose moment is the number 17 is refused.
TEST_F(StaffStoreTest, BadRecordsFailAndWriteNothing) {
  // The closing text of each case is a piece of the expected error, often the quoted key at fault.
  // A null is treated by field: it clears a time, as the marking test shows, but a status cannot
  // be null. A staff member or date is demanded only when the day has no row yet.
  run(std::vector<FailCase>{
      {"a staff payment of no known kind",
       {},
       staffPayment("sp-f1", "create", with(advance(100), {{"kind", "bonus"}})),
       "No element"},
      {"a staff payment in no known mode",
       {},
       staffPayment("sp-f2", "create", with(advance(100), {{"mode", "card"}})),
       "No element"},
      {"a staff payment without an amount",
       {},
       staffPayment("sp-f3", "create", with(advance(100), {{"amount_paise", nullptr}})),
       "\"amount_paise\""},
      {"a cancel of a staff payment this device never got", {}, cancel("sp-f4", lateEvening), "no row"},
      {"a malformed cancel of a cancelled payment",
       {staffPayment("sp-f5", "create", advance(100)), cancel("sp-f5", lateEvening)},
       staffPayment("sp-f5", "cancel", {{"cancelled_at", 17}}, 3000),
       "\"cancelled_at\""},
      {"a first mark without a staff member",
       {},
       mark(core::DeterministicId::attendance("st-1", "2026-04-20"), "create", {{"date", "2026-04-20"}}, 1000),
       "\"staff_id\""},
      {"a first mark without a date",
       {},
       mark(core::DeterministicId::attendance("st-1", "2026-04-21"), "create", {{"staff_id", "st-1"}}, 1000),
       "\"date\""},
      {"a first mark with a time that is no text",
       {},
       mark(core::DeterministicId::attendance("st-1", "2026-04-22"), "create", newDay("2026-04-22", {{"in_time", 930}}),
            1000),
       "\"in_time\""},
      {"a null status on a marked day",
       {mark(day1, "create", newDay("2026-04-01", {{"status", "present"}}), 1000)},
       mark(day1, "update", {{"status", nullptr}}, 2000),
       "\"status\""},
  });
}

}  // namespace
}  // namespace tamvio::data::local::testing
