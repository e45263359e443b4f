#pragma once
// The payload of a payment "create" record: money received from a party
// ("in") or paid to one ("out"), with the parts of it set against bills. A
// stored and sent format: keys, order, types and the keys left out when a
// value is absent never change. fromJson reads as the store applies (a
// required value missing or of the wrong type, and any value of the wrong
// type, is a core::FormatError).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/local/records/record_fields.h"

namespace tamvio::data::local::records {

struct PaymentAllocationRecord {
  std::string id{};
  std::string invoiceId{};
  std::int64_t amountPaise = 0;

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    io.field("id", record.id);
    io.field("invoice_id", record.invoiceId);
    io.field("amount_paise", record.amountPaise);
  }
  friend bool operator==(const PaymentAllocationRecord&, const PaymentAllocationRecord&) = default;
};

struct PaymentRecord {
  std::optional<std::string> firmId{};
  std::optional<std::string> partyId{};  // written as null when none
  std::string direction{};               // "in" or "out"
  std::string mode{};                    // "cash", "upi" or "bank"
  std::optional<std::string> accountId{};
  std::int64_t amountPaise = 0;
  std::int64_t discountPaise = 0;  // written when not 0
  std::int64_t tdsPaise = 0;       // written when not 0
  std::int64_t tcsPaise = 0;       // written when not 0
  std::string paidOn{};
  std::optional<std::string> reference{};
  std::optional<std::string> note{};
  std::optional<std::string> receiptNumber{};
  std::optional<std::string> madeByName{};
  std::optional<bool> withBill{};
  std::vector<PaymentAllocationRecord> allocations{};  // "allocations" written always

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("firm_id", record.firmId, ifSet);
    io.field("party_id", record.partyId, orNull);
    io.field("direction", record.direction);
    io.field("mode", record.mode);
    io.field("account_id", record.accountId, ifSet);
    io.field("amount_paise", record.amountPaise);
    io.field("discount_paise", record.discountPaise, ifSet);
    io.field("tds_paise", record.tdsPaise, ifSet);
    io.field("tcs_paise", record.tcsPaise, ifSet);
    io.field("paid_on", record.paidOn);
    io.field("reference", record.reference, ifSet);
    io.field("note", record.note, ifSet);
    io.field("receipt_number", record.receiptNumber, ifSet);
    io.field("made_by_name", record.madeByName, ifSet);
    io.field("with_bill", record.withBill, ifSet);
    io.field("allocations", record.allocations, always);
  }
  Json toJson() const { return writeFields(*this); }
  static PaymentRecord fromJson(const Json& json) { return readFields<PaymentRecord>(json); }
  friend bool operator==(const PaymentRecord&, const PaymentRecord&) = default;
};

}  // namespace tamvio::data::local::records
