#pragma once
// What the item form and the sheet import hand to the item commands, and
// what an import reports back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json_object.h"

namespace tamvio::data::repositories {

// One batch of an item's opening stock, as the item form collects it.
struct OpeningBatch {
  std::string number;                   // as typed
  std::optional<std::string> expiryOn;  // yyyy-MM-dd
  std::int64_t qtyMilli = 0;

  // {"number", "expiry_on" (only when set), "qty_milli"}.
  core::JsonObject toJson() const;
};

// A new item: its own arguments and the item form's other columns.
struct NewItem {
  core::JsonObject extra = core::JsonObject::object();  // item column -> value
  std::string name{};
  std::int64_t salePricePaise = 0;
  std::optional<std::string> taxRateId{};
  bool trackStock = false;
  std::string unit = "pcs";
  std::optional<std::string> barcode{};
  std::optional<std::string> category{};
  std::optional<std::string> hsnSac{};
  std::optional<std::int64_t> lowStockMilli{};
  std::vector<OpeningBatch> openingBatches{};
  std::optional<std::string> openingDate{};  // yyyy-MM-dd; none: today
  std::optional<std::string> openingGodownId{};
  std::vector<std::string> openingSerials{};
  std::int64_t openingStockMilli = 0;
  bool priceIncludesTax = true;
};

// What an import recorded.
struct ImportResult {
  int added = 0;
  int updated = 0;

  friend bool operator==(const ImportResult&, const ImportResult&) = default;
};

}  // namespace tamvio::data::repositories
