// The staff lists, the attendance sheet of a day, the signed-in user's own
// record and one member's month with salary, payments and advance.
#include "data/local/store/staff_off_days.h"
#include "data/local/tables/all_tables.h"
#include "data/repositories/staff_reads.h"
#include "data/repositories/query_support.h"
#include "data/repositories/table_memo.h"
#include "domain/posting/stored_codes.h"

namespace tamvio::data::repositories {

namespace {

std::optional<local::AttendanceDay> attendanceOn(sql::Connection& connection, const std::string& staffId,
                                                 const std::string& date) {
  // No row means the day is unmarked, which is not an error; callers pass the none on as the row's
  // missing attendance.
  std::vector<local::AttendanceDay> rows =
      sql::selectRows<local::AttendanceDay>(connection, "WHERE staff_id = ? AND date = ? LIMIT 1", {staffId, date});
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

}  // namespace

LiveQuery<std::vector<local::StaffMember>> StaffReads::allStaff() const {
  return liveView(*database_, tablesOf<local::StaffMember>(), [](sql::Connection& connection) {
    // SQLite's NOCASE folds only the ASCII letters: "anil" sorts beside "Anil", but accented and
    // non-Latin letters keep their code order.
    return sql::selectRows<local::StaffMember>(connection, "WHERE deleted_at IS NULL ORDER BY name COLLATE NOCASE");
  });
}

LiveQuery<std::vector<local::StaffMember>> StaffReads::deletedStaff() const {
  return liveView(*database_, tablesOf<local::StaffMember>(), [](sql::Connection& connection) {
    return sql::selectRows<local::StaffMember>(connection, "WHERE deleted_at IS NOT NULL ORDER BY deleted_at DESC");
  });
}

LiveQuery<std::vector<StaffDayRow>> StaffReads::staffDay(std::string date) const {
  // Every member not deleted, by name, is kept apart from the day's marks: a
  // mark (the usual change while the sheet is open) reads the day's marks
  // again, not 500 members. Who works there that day is picked from them as
  // the select did ("yyyy-MM-dd" texts compare as the dates do).
  auto members = std::make_shared<TableMemo<std::vector<local::StaffMember>>>(
      *database_, tablesOf<local::StaffMember>(), [](sql::Connection& connection) {
        return sql::selectRows<local::StaffMember>(connection, "WHERE deleted_at IS NULL ORDER BY name COLLATE NOCASE");
      });
  // Both tables are named here although the memo follows only staff: a new mark must run this
  // again too. The lambda shares ownership of the memo, so the kept members last from one run to
  // the next.
  return liveView(*database_, tablesOf<local::StaffMember, local::AttendanceDay>(),
                  [date = std::move(date), members](sql::Connection& connection) {
                    std::vector<StaffDayRow> rows;
                    for (const local::StaffMember& staff : members->get(connection)) {
                      // Both end days count as worked: one who joined on 2024-05-10 and left on
                      // 2024-05-20 is listed from the 10th to the 20th, each included. A missing
                      // date sets no bound on that side.
                      if (staff.joinedOn && *staff.joinedOn > date) continue;
                      if (staff.leftOn && *staff.leftOn < date) continue;
                      rows.push_back(StaffDayRow{staff, std::nullopt});
                    }
                    // Through the (staff_id, date) index, so that years of marks are not read.
                    std::map<std::string, local::AttendanceDay> marks;
                    // The subselect takes in every staff row, so marks of deleted members or of
                    // those not working that day may come too. They find no row below and drop
                    // out.
                    for (local::AttendanceDay& day : sql::selectRows<local::AttendanceDay>(
                             connection, "WHERE date = ?1 AND staff_id IN (SELECT id FROM staff)", {date})) {
                      // The key is copied out before the day is moved, so it does not hang on the
                      // order in which the two are built. Should a member have two marks, emplace
                      // keeps the first.
                      std::string staffId = day.staffId;
                      marks.emplace(std::move(staffId), std::move(day));
                    }
                    for (StaffDayRow& row : rows) {
                      const auto found = marks.find(row.staff.id);
                      if (found != marks.end()) row.attendance = found->second;
                    }
                    return rows;
                  });
}

// Unlike staffDay, this does not look at the joining and leaving dates.
LiveQuery<std::optional<StaffDayRow>> StaffReads::myStaff(std::string userId, std::string date) const {
  return liveView(*database_, tablesOf<local::StaffMember, local::AttendanceDay>(),
                  [userId = std::move(userId), date = std::move(date)](sql::Connection& connection)
                      -> std::optional<StaffDayRow> {
                    // Should several live members be linked to one user, the lowest rowid wins, so
                    // each run picks the same one.
                    std::vector<local::StaffMember> staff = sql::selectRows<local::StaffMember>(
                        connection, "WHERE user_id = ? AND deleted_at IS NULL ORDER BY rowid LIMIT 1", {userId});
                    if (staff.empty()) return std::nullopt;
                    // Read before the member is moved into the result below, since it needs the
                    // member's id.
                    std::optional<local::AttendanceDay> mark = attendanceOn(connection, staff.front().id, date);
                    return StaffDayRow{std::move(staff.front()), std::move(mark)};
                  });
}

LiveQuery<std::optional<StaffMonth>> StaffReads::staffMonth(std::string staffId, std::string month,
                                                            std::string today) const {
  // The month and today are fixed when the view is made. After midnight a caller has to ask for a
  // new view to have the salary worked out to the new day.
  return liveView(
      *database_, tablesOf<local::StaffMember, local::AttendanceDay, local::StaffPayment>(),
      [staffId = std::move(staffId), month = std::move(month), today = std::move(today)](
          sql::Connection& connection) -> std::optional<StaffMonth> {
        std::optional<local::StaffMember> staff = sql::findById<local::StaffMember>(connection, staffId);
        if (!staff) return std::nullopt;
        StaffMonth result;
        domain::payroll::SalaryMonthInput input;
        // The dash closes the month, so "2024-05-" matches only texts going on to a day, such as
        // "2024-05-31". The ESCAPE character has to be the one startsWithPattern puts before
        // wildcards.
        for (local::AttendanceDay& day : sql::selectRows<local::AttendanceDay>(
                 connection, "WHERE staff_id = ? AND date LIKE ? ESCAPE '\\'", {staffId, startsWithPattern(month + "-")})) {
          // The status goes to the calculator and the whole row to the result, both under the same
          // date. This and the copy of the date come before the row is moved away.
          input.marked[day.date] = domain::posting::from<domain::payroll::AttendanceStatus>(day.status);
          std::string date = day.date;
          result.days.emplace(std::move(date), std::move(day));
        }
        // Payments of all months are read, not just this one's, because an advance given in one
        // month may be taken off a later salary. The id settles the order of payments made on the
        // same day.
        result.payments = sql::selectRows<local::StaffPayment>(connection, "WHERE staff_id = ? ORDER BY paid_on DESC, id DESC",
                                                               {staffId});
        input.joinedOn = staff->joinedOn;
        input.leftOn = staff->leftOn;
        input.month = month;
        for (int day : local::StaffOffDays::offDays(*staff)) input.weeklyOffs.insert(day);
        input.payType = domain::payroll::payTypeFrom(staff->payType);
        input.ratePaise = staff->ratePaise;
        input.today = today;
        // Everything the calculator needs has to be in the input by now; payments play no part in
        // what was earned.
        result.salary = domain::payroll::SalaryCalculator::month(input);

        // An example: an advance of 500000, then this month's salary paying 800000 with 200000
        // deducted, leaves an advance of 300000 and 1000000 of salary settled.
        std::int64_t advance = 0;
        for (const local::StaffPayment& payment : result.payments) {
          // A payment that is not active still shows in the list but changes neither sum.
          if (payment.status != "active") continue;
          if (payment.kind == "advance") advance += payment.amountPaise;
          // Taken off whatever the month, outside the test below: a deduction from any month's
          // salary lowers the one balance.
          advance -= payment.advanceDeductedPaise;
          if (payment.kind == "salary" && payment.month == month) {
            result.salaryPaidPaise += payment.amountPaise + payment.advanceDeductedPaise;
          }
        }
        // Cut off at 0 only after the loop. Payments come newest first, so the 200000 deducted is
        // met before the 500000 given; cutting at each step would lose it and leave 500000 instead
        // of 300000.
        result.advancePaise = advance > 0 ? advance : 0;
        // Moved last, as the input above is filled from the member.
        result.staff = std::move(*staff);
        return result;
      });
}

}  // namespace tamvio::data::repositories
