#pragma once
// The payloads that change the state of a saved document: the cancel of a
// document of the invoice family, its move to the recycle bin and back, and
// the same move of a payment. Stored and sent formats: keys, order, types and
// the keys left out never change. The "base_version" is the version the
// change was made against; the store ignores it against any other version.
// The maker always writes "type" and "base_version"; a reader takes a record
// without them (no type is needed to apply it, and no base version is 1).
#include <cstdint>
#include <optional>
#include <string>

#include "data/local/records/record_fields.h"

namespace tamvio::data::local::records {

struct InvoiceCancelRecord {
  std::optional<std::string> type{};
  std::string cancelledAt{};  // ISO-8601 text of the instant, UTC
  std::optional<std::string> cancelReason{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("type", record.type, ifSet);
    io.field("cancelled_at", record.cancelledAt);
    io.field("cancel_reason", record.cancelReason, ifSet);
  }
  Json toJson() const { return writeFields(*this); }
  static InvoiceCancelRecord fromJson(const Json& json) { return readFields<InvoiceCancelRecord>(json); }
  friend bool operator==(const InvoiceCancelRecord&, const InvoiceCancelRecord&) = default;
};

// "delete" carries deleted_at, "restore" restored_at.
struct InvoiceBinRecord {
  std::optional<std::string> type{};
  std::optional<std::int64_t> baseVersion{};
  std::optional<std::string> deletedAt{};
  std::optional<std::string> restoredAt{};
  std::optional<std::string> madeByName{};
  // whether a GST filing covered the bill month where the change was made
  std::optional<bool> touchesFiledMonth{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("type", record.type, ifSet);
    io.field("base_version", record.baseVersion, ifSet);
    io.field("deleted_at", record.deletedAt, ifSet);
    io.field("restored_at", record.restoredAt, ifSet);
    io.field("made_by_name", record.madeByName, ifSet);
    io.field("touches_filed_month", record.touchesFiledMonth, ifSet);
  }
  Json toJson() const { return writeFields(*this); }
  static InvoiceBinRecord fromJson(const Json& json) { return readFields<InvoiceBinRecord>(json); }
  friend bool operator==(const InvoiceBinRecord&, const InvoiceBinRecord&) = default;
};

struct PaymentBinRecord {
  std::optional<std::int64_t> baseVersion{};
  std::optional<std::string> madeByName{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("base_version", record.baseVersion, ifSet);
    io.field("made_by_name", record.madeByName, ifSet);
  }
  Json toJson() const { return writeFields(*this); }
  static PaymentBinRecord fromJson(const Json& json) { return readFields<PaymentBinRecord>(json); }
  friend bool operator==(const PaymentBinRecord&, const PaymentBinRecord&) = default;
};

}  // namespace tamvio::data::local::records
