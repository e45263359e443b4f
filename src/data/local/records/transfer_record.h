#pragma once
// The payload of a stock transfer "create" record: goods moved between two
// places of the business (the main place is no godown, written as null). A
// stored and sent format: keys, order, types and the keys left out when a
// value is absent never change. fromJson reads as the store applies (a
// required value missing or of the wrong type, and any value of the wrong
// type, is a core::FormatError); a line's "serials" counts only as a non-empty array.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/local/records/record_fields.h"

namespace tamvio::data::local::records {

struct TransferLineRecord {
  std::string id{};
  std::string itemId{};
  std::int64_t qtyMilli = 0;  // in the item's stock unit
  std::optional<std::string> batchId{};
  std::vector<std::string> serials{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    io.field("id", record.id);
    io.field("item_id", record.itemId);
    io.field("qty_milli", record.qtyMilli);
    io.field("batch_id", record.batchId, Presence::ifSet);
    io.serials("serials", record.serials);
  }
  friend bool operator==(const TransferLineRecord&, const TransferLineRecord&) = default;
};

struct TransferRecord {
  std::string number{};  // "TRF-<series code>-<digits>"
  std::string transferDate{};
  std::optional<std::string> fromGodownId{};
  std::optional<std::string> toGodownId{};
  std::optional<std::string> firmId{};
  std::optional<std::string> note{};
  std::vector<TransferLineRecord> lines{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("number", record.number);
    io.field("transfer_date", record.transferDate);
    io.field("from_godown_id", record.fromGodownId, orNull);
    io.field("to_godown_id", record.toGodownId, orNull);
    io.field("firm_id", record.firmId, ifSet);
    io.field("note", record.note, ifSet);
    io.field("lines", record.lines, required);
  }
  Json toJson() const { return writeFields(*this); }
  static TransferRecord fromJson(const Json& json) { return readFields<TransferRecord>(json); }
  friend bool operator==(const TransferRecord&, const TransferRecord&) = default;
};

}  // namespace tamvio::data::local::records
