// BillingRepository: staff members, attendance days (with the one-tap clock
// in and out), salary advances, salaries and their cancelling.
#include "core/business_date.h"
#include "core/deterministic_id.h"
#include "core/int_math.h"
#include "data/local/records/money_records.h"
#include "data/local/tables/attendance_table.h"
#include "data/local/tables/staff_table.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/value_checks.h"

namespace tamvio::data::repositories {

using local::records::StaffPaymentRecord;

// With an id this records an update under that id; without one it records a create under a fresh
// id. Either way the id used is returned. The values travel in the record as given, and only the
// user link is looked at here.
std::string BillingRepository::saveStaff(const core::JsonObject& values, const std::optional<std::string>& staffId) {
  require({"attendance"});
  // Linking a member to a user lets that user mark the member's days: a
  // change of the link needs the user's own right "users" (a view-only one
  // does not count; the repository holds only the user's own rights).
  if (const auto link = values.find("user_id"); link != values.end()) {
    // Stays empty for a new member and for an id with no stored row, so naming a user there counts
    // as a change of the link.
    std::optional<std::string> stored;
    if (staffId) {
      if (const auto row = sql::findById<local::StaffMember>(database_.connection(), *staffId)) stored = row->userId;
    }
    // JSON null, like any value that is not text, means no link. Null for a member without a link
    // changes nothing and needs no further right; null for a linked member removes the link and
    // needs "users".
    const std::optional<std::string> wanted =
        link->is_string() ? std::optional(link->get<std::string>()) : std::nullopt;
    if (wanted != stored && !can("users")) throw NotAllowed({"users"});
  }
  std::string id = staffId ? *staffId : newId();
  store_.record(op("staff", staffId ? "update" : "create", id, values));
  return id;
}

void BillingRepository::deleteStaff(const std::string& staffId) {
  require({"attendance"});
  store_.record(op("staff", "delete", staffId, core::JsonObject::object()));
}

// Records one member's marks for one day. Holders of "attendance" may mark any member and date;
// everyone else must pass the narrower test below.
void BillingRepository::markDay(const std::string& staffId, const std::string& date, const DayMarks& marks) {
  sql::Connection& connection = database_.connection();
  if (!can("attendance")) {
    // A user without the right may mark only their own staff row, and only today.
    const auto staff = sql::findById<local::StaffMember>(connection, staffId);
    // This branch does not go through require, so the device's right to write is tested here,
    // ahead of the question of whose row it is.
    if (!canWrite_) throw ReadOnlyDevice();
    // The empty tests come before the values are read. An unknown member, a member without a link
    // or a repository without a user is refused, as is yesterday's or tomorrow's date.
    if (!staff || !staff->userId || !userId_ || *staff->userId != *userId_ ||
        date != core::BusinessDate::of(now_())) {
      throw NotAllowed({"attendance"});
    }
  }
  // The id is derived from member and date, so a second mark on the same day finds the first one's
  // row and becomes an update instead of a second day.
  const std::string id = core::DeterministicId::attendance(staffId, date);
  const bool exists = sql::findById<local::AttendanceDay>(connection, id).has_value();
  core::JsonObject payload = core::JsonObject::object();
  payload["staff_id"] = staffId;
  payload["date"] = date;
  // Only a new day gets the default. Clocking out on a day stored as "absent" sends no status at
  // all, while clocking out on a day with no row creates it as "present".
  if (marks.status) {
    payload["status"] = *marks.status;
  } else if (!exists) {
    payload["status"] = "present";
  }
  if (marks.inTime) payload["in_time"] = *marks.inTime;
  if (marks.outTime) payload["out_time"] = *marks.outTime;
  store_.record(op("attendance", exists ? "update" : "create", id, std::move(payload)));
}

void BillingRepository::clockIn(const std::string& staffId) {
  // One reading of the clock gives both date and time, so a tap at the change of day cannot join
  // one day's date to the other day's time.
  const core::Moment now = now_();
  markDay(staffId, core::BusinessDate::of(now),
          DayMarks{.inTime = core::BusinessDate::timeOf(now), .status = std::string("present")});
}

void BillingRepository::clockOut(const std::string& staffId) {
  const core::Moment now = now_();
  // Unlike clocking in, no status is sent, so markDay decides whether the day needs one.
  markDay(staffId, core::BusinessDate::of(now), DayMarks{.outTime = core::BusinessDate::timeOf(now)});
}

void BillingRepository::giveAdvance(std::int64_t amountPaise, const std::string& mode, const std::string& staffId,
                                    const std::optional<std::string>& accountId) {
  require({"attendance"});
  // An advance of 0 or less is refused before any id is made or anything is recorded.
  checks::positive(amountPaise, "amount_paise");
  checks::paymentMode(mode);
  const StaffPaymentRecord record{
      .staffId = staffId,
      .kind = "advance",
      .amountPaise = amountPaise,
      .mode = mode,
      .accountId = accountId,
      .paidOn = core::BusinessDate::of(now_()),
      .madeByName = madeByName_,
  };
  store_.record(op("staff_payment", "create", newId(), record.toJson()));
}

void BillingRepository::paySalary(const std::optional<std::string>& accountId, std::int64_t advanceDeductedPaise,
                                  std::int64_t amountPaise, const std::string& mode, const std::string& month,
                                  const std::string& staffId) {
  require({"attendance"});
  // A salary wholly set against advances pays 0; paying and deducting nothing is no payment.
  checks::notNegative(amountPaise, "amount_paise");
  // Each part is checked before the sum, or 500 paid with -200 deducted would pass as 300.
  checks::notNegative(advanceDeductedPaise, "advance_deducted_paise");
  // Paying 0 with 5000 deducted gives 5000 and passes; 0 with 0 is refused under the name of the
  // paid amount.
  checks::positive(core::IntMath::add(amountPaise, advanceDeductedPaise), "amount_paise");
  checks::paymentMode(mode);
  const StaffPaymentRecord record{
      .staffId = staffId,
      .kind = "salary",
      .month = month,
      .amountPaise = amountPaise,
      .advanceDeductedPaise = advanceDeductedPaise,
      .mode = mode,
      .accountId = accountId,
      .paidOn = core::BusinessDate::of(now_()),
      .madeByName = madeByName_,
  };
  store_.record(op("staff_payment", "create", newId(), record.toJson()));
}

// Advances and salaries are both recorded as "staff_payment", so this one cancel serves both
// kinds.
void BillingRepository::cancelStaffPayment(const std::string& staffPaymentId) {
  require({"attendance"});
  recordCancel("staff_payment", staffPaymentId);
}

}  // namespace tamvio::data::repositories
