#pragma once
// The catalogue of the 30 columns a printed bill's item table can have, and
// the pure rules that turn a business's stored choice (a list of TableColumn)
// into the columns to use, decide which of them show, and head them. The
// catalogue lists are built once and never change.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_object.h"
#include "domain/printing/table_column.h"
#include "domain/products/product_settings.h"

namespace tamvio::domain::printing {

// How the table-columns dialog groups the columns, in this order.
enum class ColumnGroup { product, more, amounts };

struct TableColumns {
  // The valid keys, group by group.
  static const std::vector<std::string_view>& all();
  // The same keys in printing order (not the order of `all`).
  static const std::vector<std::string_view>& standardOrder();
  // The columns that narrow layouts print as lines under the item's name.
  static const std::vector<std::string_view>& details();
  static bool isKey(std::string_view key);
  static bool isDetail(std::string_view key);
  // The group of a catalogue key; nothing for any other key.
  static std::optional<ColumnGroup> groupOf(std::string_view key);

  // The full list of columns to use. A stored list that is not empty is kept
  // as it is, and every standard key it lacks is put in switched off, right
  // after the nearest standard key before it (or at the front). With nothing
  // stored, every standard key in order, on or off by the page-size print
  // switches and the item settings. A switch that is read and is not a bool
  // raises nlohmann's type error.
  static std::vector<TableColumn> resolve(const std::optional<std::vector<TableColumn>>& stored,
                                          const core::JsonObject& pageSwitches,
                                          const products::ProductSettings& items);
  // Switched on, locked, or (on the bill page) one of name, qty, price, amount.
  static bool shows(const TableColumn& column, bool gstShop, bool billPage = false);
  // Cannot be switched off: name, qty, unit, price, amount; for a GST shop also
  // hsn, gst_pct and gst_amt.
  static bool locked(std::string_view key, bool gstShop);
  // The item setting a column depends on, if any.
  static std::optional<std::string_view> needs(std::string_view key);
  // Whether bills can hold data for the column under these item settings.
  static bool recorded(std::string_view key, const products::ProductSettings& items);
  // The standard heading; a custom column is headed by the field's name, else
  // "Field N"; a key outside the catalogue heads itself.
  static std::string printedHeading(std::string_view key, const std::vector<std::optional<std::string>>& fieldNames);
  // The custom item field names by position (element 0 is slot 1), trimmed,
  // blank or missing as none, from the `item_custom_fields` text. Raises the
  // JSON parser's error for text that is not JSON and a type error for text
  // that is not an array of objects or a name that is neither text nor null.
  static std::vector<std::optional<std::string>> fieldNamesOf(std::optional<std::string_view> text);

  static bool isTaxPair(std::string_view key);
  // The other half of a two-column pair (discount_pct/discount, gst_pct/gst_amt).
  static std::optional<std::string_view> pairedWith(std::string_view key);

  // The items in groups of one or two, in order: an item and the next one form
  // a group when their keys are the two halves of a pair.
  template <typename T, typename KeyOf>
  static std::vector<std::vector<T>> grouped(const std::vector<T>& items, KeyOf keyOf) {
    std::vector<std::vector<T>> groups;
    for (std::size_t i = 0; i < items.size();) {
      const auto partner = pairedWith(keyOf(items[i]));
      if (i + 1 < items.size() && partner && *partner == keyOf(items[i + 1])) {
        groups.push_back({items[i], items[i + 1]});
        i += 2;
      } else {
        groups.push_back({items[i]});
        i += 1;
      }
    }
    return groups;
  }
};

}  // namespace tamvio::domain::printing
