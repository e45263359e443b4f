#pragma once
// The payloads of the "create" records of the money documents that post one
// journal each (expenses, money movements and staff payments), of money
// accounts and container returns, and the one cancel payload of them all. Stored and sent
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

// A cash, bank or other money account; an opening balance posts a journal.
struct MoneyAccountRecord {
  std::string name{};
  std::string kind{};
  std::optional<std::string> bankLast4{};
  std::int64_t openingBalancePaise = 0;  // written when not 0, with its date
  std::optional<std::string> openingDate{};
  std::optional<std::string> upiId{};  // kept when received; a create made here leaves it out

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("name", record.name);
    io.field("kind", record.kind);
    io.field("bank_last4", record.bankLast4, ifSet);
    io.field("opening_balance_paise", record.openingBalancePaise, ifSet);
    io.field("opening_date", record.openingDate, ifSet);
    io.field("upi_id", record.upiId, ifSet);
  }
  Json toJson() const { return writeFields(*this); }
  static MoneyAccountRecord fromJson(const Json& json) { return readFields<MoneyAccountRecord>(json); }
  friend bool operator==(const MoneyAccountRecord&, const MoneyAccountRecord&) = default;
};

// Containers (crates, cans) a party brought back: stock in.
struct ContainerReturnRecord {
  std::string partyId{};
  std::string itemId{};
  std::int64_t qtyMilli = 0;
  std::string returnedOn{};
  std::optional<std::string> note{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    io.field("party_id", record.partyId);
    io.field("item_id", record.itemId);
    io.field("qty_milli", record.qtyMilli);
    io.field("returned_on", record.returnedOn);
    io.field("note", record.note, Presence::ifSet);
  }
  Json toJson() const { return writeFields(*this); }
  static ContainerReturnRecord fromJson(const Json& json) { return readFields<ContainerReturnRecord>(json); }
  friend bool operator==(const ContainerReturnRecord&, const ContainerReturnRecord&) = default;
};

// The "cancel" record of a payment, an expense, a money movement, a staff
// payment or a transfer: the moment (ISO-8601 in UTC) whose Indian date dates
// the mirror postings.
struct CancelRecord {
  std::string cancelledAt{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    io.field("cancelled_at", record.cancelledAt);
  }
  Json toJson() const { return writeFields(*this); }
  static CancelRecord fromJson(const Json& json) { return readFields<CancelRecord>(json); }
  friend bool operator==(const CancelRecord&, const CancelRecord&) = default;
};

}  // namespace tamvio::data::local::records
