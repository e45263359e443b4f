#pragma once
// The payload of a goods-in or goods-out record (every op type): the whole
// document, since these documents have no rows of their own and exist only
// as postings. A stored and sent format: keys, order, types and the keys left
// out when a value is absent never change. fromJson reads as the store
// applies (a required value missing or of the wrong type, and any value of
// the wrong type, is a core::FormatError); a line's "serials" counts only as a
// non-empty array.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/local/records/record_fields.h"

namespace tamvio::data::local::records {

struct GoodsLineRecord {
  std::string id{};
  std::optional<std::string> itemId{};  // written as null when none
  std::int64_t qtyMilli = 0;          // in the item's stock unit
  std::optional<std::string> batchId{};
  std::vector<std::string> serials{};  // written only when not empty
  // Whether the line moves stock, as the computer that made the record
  // decided it; written only when set. Records made before it was carried
  // have none, and the store decides by its own items.
  std::optional<bool> movesStock{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("id", record.id);
    io.field("item_id", record.itemId, orNull);
    io.field("qty_milli", record.qtyMilli);
    io.field("batch_id", record.batchId, ifSet);
    io.serials("serials", record.serials);
    io.field("moves_stock", record.movesStock, ifSet);
  }
  friend bool operator==(const GoodsLineRecord&, const GoodsLineRecord&) = default;
};

struct GoodsRecord {
  std::vector<GoodsLineRecord> lines{};
  std::int64_t totalPaise = 0;
  std::optional<std::string> partyId{};  // written as null when none
  std::string invoiceDate{};
  std::optional<std::string> godownId{};
  std::optional<std::string> firmId{};
  std::int64_t tcsPaise = 0;                 // written when not 0
  std::optional<std::int64_t> baseVersion{};   // edit, delete, restore
  std::vector<std::string> previousLineIds{};  // edit; written only when not empty
  std::optional<std::string> cancelledAt{};    // cancel: ISO-8601 text as sent

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("lines", record.lines, required);
    io.field("total_paise", record.totalPaise);
    io.field("party_id", record.partyId, orNull);
    io.field("invoice_date", record.invoiceDate);
    io.field("godown_id", record.godownId, ifSet);
    io.field("firm_id", record.firmId, ifSet);
    io.field("tcs_paise", record.tcsPaise, ifSet);
    io.field("base_version", record.baseVersion, ifSet);
    io.field("previous_line_ids", record.previousLineIds, ifSet);
    io.field("cancelled_at", record.cancelledAt, ifSet);
  }
  Json toJson() const { return writeFields(*this); }
  static GoodsRecord fromJson(const Json& json) { return readFields<GoodsRecord>(json); }
  friend bool operator==(const GoodsRecord&, const GoodsRecord&) = default;
};

}  // namespace tamvio::data::local::records
