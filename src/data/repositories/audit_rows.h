#pragma once
// The rows of the small registers: staff salary month, TDS and TCS, GST
// returns marked as filed, and the cancelled and edited documents.
#include <cstdint>
#include <optional>
#include <string>

#include "core/moment.h"
#include "domain/payroll/salary_calculator.h"

namespace tamvio::data::repositories {

struct StaffMonthRow {
  std::string name;
  domain::payroll::SalaryResult result;
  std::int64_t paidPaise = 0;     // salary paid for the month, advance deductions included
  std::int64_t advancePaise = 0;  // still outstanding, never below 0

  friend bool operator==(const StaffMonthRow&, const StaffMonthRow&) = default;
};

struct TdsTcsRow {
  std::string kind;  // "tds" or "tcs"
  std::string date;
  bool onBill = false;  // from a bill, else from a payment
  std::optional<std::string> number{};  // bill number, or the payment's reference
  std::optional<std::string> supplierBillNumber{};
  std::string party;  // empty without one
  std::optional<std::string> pan{};
  std::optional<std::int64_t> basePaise{};  // none on payment rows
  std::int64_t rateMilliPct = 0;
  std::int64_t amountPaise = 0;

  friend bool operator==(const TdsTcsRow&, const TdsTcsRow&) = default;
};

struct FiledMonth {
  std::string id;
  std::string period;  // yyyy-MM
  std::string returnType;
  std::string filedOn;
  std::optional<std::string> arn{};
  std::int64_t bills = 0;  // final sales of the month
  std::int64_t totalPaise = 0;

  friend bool operator==(const FiledMonth&, const FiledMonth&) = default;
};

struct CancelledBill {
  std::string id;
  std::string date;
  std::string number;
  std::string party;  // the party's name, else the cash customer's, else empty
  std::int64_t totalPaise = 0;
  std::optional<core::Moment> cancelledAt{};
  std::optional<std::string> reason{};

  friend bool operator==(const CancelledBill&, const CancelledBill&) = default;
};

struct EditedBill {
  std::string id;
  std::string date;
  std::string number;
  std::string party;  // as for a cancelled bill
  std::string editedBy;  // the last editor's name, empty when none
  std::int64_t totalPaise = 0;  // now
  std::int64_t version = 0;
  std::optional<std::int64_t> firstTotalPaise{};  // none without a first-version snapshot
  std::optional<core::Moment> editedAt{};
  bool editedAfterFiling = false;

  friend bool operator==(const EditedBill&, const EditedBill&) = default;
};

}  // namespace tamvio::data::repositories
