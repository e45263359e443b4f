#pragma once
// What every item write of the repository shares: the item keys a screen or
// a sheet may write, the cost columns, opening batches made one per batch,
// and the firm a godown's stock counts under.
#include <optional>
#include <string>
#include <string_view>

#include "core/json_object.h"
#include "data/local/sql/connection.h"

namespace tamvio::data::repositories::items {

// The item columns a change may carry: every merged column of an item except
// its variant link (set only when variants are made), never its id or clocks.
bool isEditableKey(std::string_view key);
// An argument error naming the first key that is not an editable column.
void requireEditableKeys(const core::JsonObject& columns);
// Whether the columns hold the purchase price, its tax switch or the opening cost.
bool holdsCostColumn(const core::JsonObject& columns);

// Opening batch objects with one entry per batch: entries whose numbers name
// the same batch (as every device names it) become the first of them, with
// the quantities summed and a missing expiry or MRP taken from a later one.
nlohmann::ordered_json mergedBatches(const nlohmann::ordered_json& batches);

// The firm of a godown's stock: the godown's own firm, else the current firm
// (also for the main place and a godown that is not found).
std::optional<std::string> firmOfGodown(sql::Connection& connection, const std::optional<std::string>& godownId,
                                        const std::optional<std::string>& currentFirm);

// A statement prepared once per connection, keyed by its text.
inline sql::CachedStatement statement(sql::Connection& connection, const char* sql) {
  return connection.cached(sql, [sql] { return std::string(sql); });
}

}  // namespace tamvio::data::repositories::items
