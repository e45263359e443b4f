#pragma once
// The payloads of the "create" records of the money documents that post one
// journal each: expenses, money movements and staff payments. Stored and sent
// formats: keys, order, types and the keys left out when a value is absent
// never change. fromJson reads as the store applies (a required value missing
// or of the wrong type, and any value of the wrong type, is a core::FormatError).
#include <cstdint>
#include <optional>
#include <string>

#include "data/local/records/record_fields.h"

namespace tamvio::data::local::records {

struct ExpenseRecord {
  std::optional<std::string> firmId{};
  std::string category{};
  std::int64_t amountPaise = 0;
  std::string mode{};  // "cash", "upi" or "bank"
  std::optional<std::string> accountId{};
  std::string paidOn{};
  std::optional<std::string> note{};
  std::optional<std::string> madeByName{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("firm_id", record.firmId, ifSet);
    io.field("category", record.category);
    io.field("amount_paise", record.amountPaise);
    io.field("mode", record.mode);
    io.field("account_id", record.accountId, ifSet);
    io.field("paid_on", record.paidOn);
    io.field("note", record.note, ifSet);
    io.field("made_by_name", record.madeByName, ifSet);
  }
  Json toJson() const { return writeFields(*this); }
  static ExpenseRecord fromJson(const Json& json) { return readFields<ExpenseRecord>(json); }
  friend bool operator==(const ExpenseRecord&, const ExpenseRecord&) = default;
};

// Money moved between the cash box, the bank and the money accounts.
struct MoneyMovementRecord {
  std::string kind{};
  std::optional<std::string> fromKind{};
  std::optional<std::string> fromAccountId{};
  std::string toKind{};
  std::optional<std::string> toAccountId{};
  std::int64_t amountPaise = 0;
  std::string movedOn{};
  std::optional<std::string> note{};
  std::optional<std::string> madeByName{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("kind", record.kind);
    io.field("from_kind", record.fromKind, ifSet);
    io.field("from_account_id", record.fromAccountId, ifSet);
    io.field("to_kind", record.toKind);
    io.field("to_account_id", record.toAccountId, ifSet);
    io.field("amount_paise", record.amountPaise);
    io.field("moved_on", record.movedOn);
    io.field("note", record.note, ifSet);
    io.field("made_by_name", record.madeByName, ifSet);
  }
  Json toJson() const { return writeFields(*this); }
  static MoneyMovementRecord fromJson(const Json& json) { return readFields<MoneyMovementRecord>(json); }
  friend bool operator==(const MoneyMovementRecord&, const MoneyMovementRecord&) = default;
};

// A salary or an advance paid to a staff member.
struct StaffPaymentRecord {
  std::string staffId{};
  std::string kind{};  // "advance" or "salary"
  std::optional<std::string> month{};  // yyyy-MM of a salary
  std::int64_t amountPaise = 0;
  std::int64_t advanceDeductedPaise = 0;
  std::string mode{};
  std::optional<std::string> accountId{};
  std::string paidOn{};
  std::optional<std::string> note{};
  std::optional<std::string> madeByName{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("staff_id", record.staffId);
    io.field("kind", record.kind);
    io.field("month", record.month, ifSet);
    io.field("amount_paise", record.amountPaise);
    io.field("advance_deducted_paise", record.advanceDeductedPaise, ifSet);
    io.field("mode", record.mode);
    io.field("account_id", record.accountId, ifSet);
    io.field("paid_on", record.paidOn);
    io.field("note", record.note, ifSet);
    io.field("made_by_name", record.madeByName, ifSet);
  }
  Json toJson() const { return writeFields(*this); }
  static StaffPaymentRecord fromJson(const Json& json) { return readFields<StaffPaymentRecord>(json); }
  friend bool operator==(const StaffPaymentRecord&, const StaffPaymentRecord&) = default;
};

}  // namespace tamvio::data::local::records
