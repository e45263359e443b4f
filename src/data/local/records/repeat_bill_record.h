#pragma once
// The payloads of a repeat bill (a template for a sale that recurs for one
// party) and of its lines. Stored and sent formats: keys, order, types and
// the keys left out never change. A template line keeps no serials, line id
// or source line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/local/records/record_fields.h"

namespace tamvio::data::local::records {

struct TemplateLineRecord {
  std::optional<std::string> itemId{};
  std::string name{};
  std::optional<std::string> hsnSac{};
  std::string unit{};
  std::int64_t qtyMilli = 0;
  std::int64_t unitPricePaise = 0;
  std::int64_t discountPaise = 0;
  std::int64_t taxRateBp = 0;
  bool priceIncludesTax = false;
  std::optional<std::int64_t> unitSizeMilli{};  // set only when not 1000
  std::optional<Json> details{};                 // an object with at least one key
  std::optional<std::string> batchId{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("item_id", record.itemId, orNull);
    io.field("name", record.name);
    io.field("hsn_sac", record.hsnSac, orNull);
    io.field("unit", record.unit);
    io.field("qty_milli", record.qtyMilli);
    io.field("unit_price_paise", record.unitPricePaise);
    io.field("discount_paise", record.discountPaise);
    io.field("tax_rate_bp", record.taxRateBp);
    io.field("price_includes_tax", record.priceIncludesTax);
    io.field("unit_size_milli", record.unitSizeMilli, ifSet);
    io.field("details", record.details, ifSet);
    io.field("batch_id", record.batchId, ifSet);
  }
  Json toJson() const { return writeFields(*this); }
  static TemplateLineRecord fromJson(const Json& json) { return readFields<TemplateLineRecord>(json); }
  friend bool operator==(const TemplateLineRecord&, const TemplateLineRecord&) = default;
};

// A create or an update of the whole template; a create also sets it active
// and names its maker device.
struct RepeatBillRecord {
  std::string partyId{};
  std::vector<TemplateLineRecord> lines{};
  std::optional<std::string> notes{};
  std::string frequency{};  // "weekly" or "monthly"
  std::optional<std::int64_t> weekday{};   // weekly only
  std::optional<std::int64_t> monthDay{};  // monthly only
  std::string startOn{};
  std::optional<std::string> endOn{};
  std::optional<bool> active{};
  std::optional<std::string> makerDeviceId{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("party_id", record.partyId);
    io.field("lines", record.lines, always);
    io.field("notes", record.notes, orNull);
    io.field("frequency", record.frequency);
    io.field("weekday", record.weekday, orNull);
    io.field("month_day", record.monthDay, orNull);
    io.field("start_on", record.startOn);
    io.field("end_on", record.endOn, orNull);
    io.field("active", record.active, ifSet);
    io.field("maker_device_id", record.makerDeviceId, ifSet);
  }
  Json toJson() const { return writeFields(*this); }
  static RepeatBillRecord fromJson(const Json& json) { return readFields<RepeatBillRecord>(json); }
  friend bool operator==(const RepeatBillRecord&, const RepeatBillRecord&) = default;
};

// A template paused or resumed, or handed to another maker device: one key.
struct RepeatBillStateRecord {
  std::optional<bool> active{};
  std::optional<std::string> makerDeviceId{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("active", record.active, ifSet);
    io.field("maker_device_id", record.makerDeviceId, ifSet);
  }
  Json toJson() const { return writeFields(*this); }
  static RepeatBillStateRecord fromJson(const Json& json) { return readFields<RepeatBillStateRecord>(json); }
  friend bool operator==(const RepeatBillStateRecord&, const RepeatBillStateRecord&) = default;
};

}  // namespace tamvio::data::local::records
