// StaffCommands: staff members, attendance days (with the one-tap clock
// in and out), salary advances, salaries and their cancelling.
#include "core/business_date.h"
#include "core/deterministic_id.h"
#include "core/int_math.h"
#include "data/local/records/money_records.h"
#include "data/local/tables/attendance_table.h"
#include "data/local/tables/staff_table.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/repository_gate.h"
#include "data/repositories/staff_commands.h"
#include "data/repositories/value_checks.h"

namespace tamvio::data::repositories {

using local::records::StaffPaymentRecord;

StaffCommands::StaffCommands(RepositoryGate& gate) : gate_(gate) {}

// Returns the id it wrote under, so a caller creating a member learns the new one. The right to
// link is checked before an id is taken or anything recorded, so a refused save leaves no trace.
std::string StaffCommands::saveStaff(const core::JsonObject& values, const std::optional<std::string>& staffId) {
  gate_.require({"attendance"});
  // Linking a member to a user lets that user mark the member's days: a
  // change of the link needs the user's own right "users" (a view-only one
  // does not count; the repository holds only the user's own rights).
  if (const auto link = values.find("user_id"); link != values.end()) {
    // Stays none for a new member, an id that finds no row, or a member linked to nobody. All
    // three count as having no link so far.
    std::optional<std::string> stored;
    if (staffId) {
      if (const auto row = sql::findById<local::StaffMember>(gate_.database_.connection(), *staffId))
        stored = row->userId;
    }
    // Anything but a text, a JSON null included, means no link. Only a difference asks for the
    // further right: sending "u1" again over a stored "u1" passes, as does null for a new member,
    // while null over "u1" removes the link and needs "users".
    const std::optional<std::string> wanted =
        link->is_string() ? std::optional(link->get<std::string>()) : std::nullopt;
    if (wanted != stored && !gate_.can("users")) throw NotAllowed({"users"});
  }
  std::string id = staffId ? *staffId : gate_.newId();
  gate_.store_.record(gate_.op("staff", staffId ? "update" : "create", id, values));
  return id;
}

void StaffCommands::deleteStaff(const std::string& staffId) {
  gate_.require({"attendance"});
  gate_.store_.record(gate_.op("staff", "delete", staffId, core::JsonObject::object()));
}

// Records one member's marks for one day, creating the day or updating it. Only the marks given
// enter the payload, so a clock-out says nothing of the in time.
void StaffCommands::markDay(const std::string& staffId, const std::string& date, const DayMarks& marks) {
  sql::Connection& connection = gate_.database_.connection();
  if (!gate_.can("attendance")) {
    // A user without the right may mark only their own staff row, and only today.
    const auto staff = sql::findById<local::StaffMember>(connection, staffId);
    // Tested ahead of the own-row rule, so that a user on a read-only device hears of the device,
    // not of a missing right.
    if (!gate_.canWrite_) throw ReadOnlyDevice();
    // Each optional is tested before it is read. A member without a user, or a gate without one,
    // is refused: two missing ids never count as a match.
    if (!staff || !staff->userId || !gate_.userId_ || *staff->userId != *gate_.userId_ ||
        date != core::BusinessDate::of(gate_.now_())) {
      throw NotAllowed({"attendance"});
    }
  }
  // The id is worked out from the member and the date, so a second mark of the same day finds the
  // first one's row and becomes an update instead of another row.
  const std::string id = core::DeterministicId::attendance(staffId, date);
  const bool exists = sql::findById<local::AttendanceDay>(connection, id).has_value();
  core::JsonObject payload = core::JsonObject::object();
  payload["staff_id"] = staffId;
  payload["date"] = date;
  if (marks.status) {
    payload["status"] = *marks.status;
  } else if (!exists) {
    // Only a new day gets a default status. A clock-out on an unmarked day thus creates it as
    // "present", while on a day already marked the status is left out of the payload.
    payload["status"] = "present";
  }
  if (marks.inTime) payload["in_time"] = *marks.inTime;
  if (marks.outTime) payload["out_time"] = *marks.outTime;
  gate_.store_.record(gate_.op("attendance", exists ? "update" : "create", id, std::move(payload)));
}

void StaffCommands::clockIn(const std::string& staffId) {
  // The clock is read once for both values, so a tap around midnight cannot pair one day's date
  // with the next day's time.
  const core::Moment now = gate_.now_();
  // The status is sent even when the day is already marked, so clocking in sets it to "present"
  // again; clockOut sends none.
  markDay(staffId, core::BusinessDate::of(now),
          DayMarks{.inTime = core::BusinessDate::timeOf(now), .status = std::string("present")});
}

void StaffCommands::clockOut(const std::string& staffId) {
  const core::Moment now = gate_.now_();
  markDay(staffId, core::BusinessDate::of(now), DayMarks{.outTime = core::BusinessDate::timeOf(now)});
}

void StaffCommands::giveAdvance(std::int64_t amountPaise, const std::string& mode, const std::string& staffId,
                                    const std::optional<std::string>& accountId) {
  gate_.require({"attendance"});
  checks::positive(amountPaise, "amount_paise");
  checks::paymentMode(mode);
  // An advance belongs to no month and carries no deduction. StaffReads::staffMonth adds it to the
  // member's balance whichever month is shown.
  const StaffPaymentRecord record{
      .staffId = staffId,
      .kind = "advance",
      .amountPaise = amountPaise,
      .mode = mode,
      .accountId = accountId,
      .paidOn = core::BusinessDate::of(gate_.now_()),
      .madeByName = gate_.madeByName_,
  };
  gate_.store_.record(gate_.op("staff_payment", "create", gate_.newId(), record.toJson()));
}

void StaffCommands::paySalary(const std::optional<std::string>& accountId, std::int64_t advanceDeductedPaise,
                                  std::int64_t amountPaise, const std::string& mode, const std::string& month,
                                  const std::string& staffId) {
  gate_.require({"attendance"});
  // A salary wholly set against advances pays 0; paying and deducting nothing is no payment.
  checks::notNegative(amountPaise, "amount_paise");
  checks::notNegative(advanceDeductedPaise, "advance_deducted_paise");
  // The sum is checked, not the amount: 0 paid with 50000 deducted passes, 0 with 0 does not. The
  // two checks above must stay, or -100 with 500 would pass as 400.
  checks::positive(core::IntMath::add(amountPaise, advanceDeductedPaise), "amount_paise");
  checks::paymentMode(mode);
  // The amount is only the money handed over, and the deduction is kept apart. staffMonth adds the
  // two to find the salary settled, and takes the deduction off the advance.
  const StaffPaymentRecord record{
      .staffId = staffId,
      .kind = "salary",
      .month = month,
      .amountPaise = amountPaise,
      .advanceDeductedPaise = advanceDeductedPaise,
      .mode = mode,
      .accountId = accountId,
      .paidOn = core::BusinessDate::of(gate_.now_()),
      .madeByName = gate_.madeByName_,
  };
  gate_.store_.record(gate_.op("staff_payment", "create", gate_.newId(), record.toJson()));
}

void StaffCommands::cancelStaffPayment(const std::string& staffPaymentId) {
  gate_.require({"attendance"});
  // The payment is named by its id alone. staffMonth counts only payments whose status is "active"
  // in its sums.
  gate_.recordCancel("staff_payment", staffPaymentId);
}

}  // namespace tamvio::data::repositories
