// Staff payments (salaries and advances, each booked as a journal and
// cancelled at most once) and attendance days (one row per staff member and
// day, merged field by field by clock).
#include "data/local/records/money_records.h"
#include "data/local/store/branches.h"
#include "data/local/store/clock_merge.h"
#include "data/local/store/money_documents.h"
#include "data/local/store/payload_reader.h"
#include "data/local/store/posting_writer.h"
#include "data/local/tables/attendance_table.h"
#include "data/local/tables/staff_payments_table.h"
#include "domain/posting/posting_rules.h"

namespace tamvio::data::local {

namespace {

using domain::posting::from;
using domain::posting::PaymentMode;
using domain::posting::PostingRules;
using domain::posting::StaffPaymentDoc;
using domain::posting::StaffPaymentKind;

// ---- staff payments

StaffPaymentDoc staffPaymentDoc(const StaffPayment& row) {
  return StaffPaymentDoc{
      .id = row.id,
      .kind = from<StaffPaymentKind>(row.kind),
      .mode = from<PaymentMode>(row.mode),
      .amountPaise = row.amountPaise,
      .advanceDeductedPaise = row.advanceDeductedPaise,
      .paidOn = row.paidOn,
      .moneyAccountId = row.accountId,
  };
}

void createStaffPayment(StoreContext& context, const SyncOp& op) {
  const records::StaffPaymentRecord record = records::StaffPaymentRecord::fromJson(op.payload);
  const StaffPaymentsCompanion row{
      .id = op.entityId,
      .staffId = record.staffId,
      .kind = record.kind,
      .month = record.month,
      .amountPaise = record.amountPaise,
      .advanceDeductedPaise = record.advanceDeductedPaise,
      .mode = record.mode,
      .accountId = record.accountId,
      .paidOn = record.paidOn,
      .note = record.note,
      .createdBy = op.userId,
      .createdByName = record.madeByName,
  };
  // status and cancelled_at are left out: a row that exists keeps them
  sql::insert(context.connection, row, sql::OnConflict::Update);
  post(context, PostingRules::staffPayment(staffPaymentDoc(requireRow<StaffPayment>(context, op.entityId))));
}

void cancelStaffPayment(StoreContext& context, const SyncOp& op) {
  (void)cancelMoment(op.payload);  // a malformed cancel fails even on a cancelled payment
  cancelOnce<StaffPayment, StaffPaymentsCompanion>(
      context, op, [&](const StaffPayment& row, const std::string& cancelDate) {
        post(context, PostingRules::staffPaymentCancelled(staffPaymentDoc(row), cancelDate));
      });
}

// ---- attendance days

// The first mark of a day makes the row; every later one merges by clock.
// A default "present" carries no clock, so any later status wins over it.
void markDay(StoreContext& context, const SyncOp& op) {
  Json values = op.payload;
  values.erase("staff_id");
  values.erase("date");
  const bool merged = lww<AttendanceDaysCompanion>(context, op.derived(op.opType, values), [](const Json& winners) {
    AttendanceDaysCompanion row;  // staff_id and date never change
    merge::str(row.status, winners, "status");
    merge::nstr(row.inTime, winners, "in_time");
    merge::nstr(row.outTime, winners, "out_time");
    return row;
  });
  if (merged) return;
  const AttendanceDaysCompanion row{
      .id = op.entityId,
      .staffId = strict::text(op.payload, "staff_id"),
      .date = strict::text(op.payload, "date"),
      .status = strict::textOr(op.payload, "status", "present"),
      .inTime = strict::textOrNull(op.payload, "in_time"),
      .outTime = strict::textOrNull(op.payload, "out_time"),
      .hlc = std::optional<std::string>(op.hlc),
      .fieldHlcs = clocks(values, op.hlc),
  };
  sql::insert(context.connection, row);
}

constexpr BranchEntry kStaffEntries[] = {
    {"staff_payment", "create", createStaffPayment},
    {"staff_payment", "cancel", cancelStaffPayment},
    {"attendance", "create", markDay},
    {"attendance", "update", markDay},
};

}  // namespace

std::span<const BranchEntry> staffBranches() { return kStaffEntries; }

}  // namespace tamvio::data::local
