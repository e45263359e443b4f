/*
 * Holds the catalogue of bill table columns and the rules for choosing, ordering and heading them.
 * Resolving turns a business's stored choice, or the defaults when there is none, into a list that
 * covers every standard column. The on flag in that list is not the last word: locked columns show
 * even when it is off, and whether the shop records a column's data at all is a separate question.
 * Custom columns get their heading from the names stored for their slots, the others from the
 * catalogue.
 */
#include "domain/printing/table_columns.h"

#include <algorithm>
#include <array>

#include "core/json_fields.h"
#include "core/text.h"

namespace tamvio::domain::printing {

namespace {

// `needs` names the product setting that must be on for the column's data to be recorded; nothing
// means no such condition.
struct Entry {
  std::string_view key;
  ColumnGroup group;
  std::string_view heading;  // empty for the custom columns, headed by their field
  std::optional<std::string_view> needs;
  bool detail;
};

constexpr auto product = ColumnGroup::product;
constexpr auto more = ColumnGroup::more;
constexpr auto amounts = ColumnGroup::amounts;
// Typed as an optional so that needs() can return it from the same conditional expression as an
// entry's own value.
constexpr std::optional<std::string_view> none;

// The catalogue, in the order of TableColumns::all.
constexpr std::array<Entry, 30> catalogue{{
    {"sno", product, "#", none, false},
    {"name", product, "Item", none, false},
    {"code", product, "Code", none, true},
    {"hsn", product, "HSN", none, true},
    {"batch", more, "Batch", "batches", true},
    {"expiry", more, "Exp.", "batches", true},
    {"mfg", more, "Mfg.", "batches", true},
    {"mrp", more, "MRP", "mrp", false},
    {"model_no", more, "Model", "serials", true},
    {"brand", more, "Brand", none, true},
    {"description", more, "Description", "description", true},
    {"serials", more, "Serial no.", "serials", true},
    {"field_1", more, "", "custom_fields", true},
    {"field_2", more, "", "custom_fields", true},
    {"field_3", more, "", "custom_fields", true},
    {"field_4", more, "", "custom_fields", true},
    {"field_5", more, "", "custom_fields", true},
    {"field_6", more, "", "custom_fields", true},
    {"source_no", more, "Challan / Order", none, true},
    {"qty", amounts, "Qty", none, false},
    {"unit", amounts, "Unit", none, false},
    {"price", amounts, "Price", none, false},
    {"discount_pct", amounts, "Disc. %", none, false},
    {"discount", amounts, "Disc.", none, false},
    {"price_before_tax", amounts, "Rate", none, false},
    {"gst_pct", amounts, "GST%", none, false},
    {"gst_amt", amounts, "GST", none, false},
    {"taxable", amounts, "Taxable", none, false},
    {"final_price", amounts, "Final rate", none, false},
    {"amount", amounts, "Amount", none, false},
}};

// The pointer leads into the constant catalogue, so it stays valid, and null means an unknown key.
const Entry* entryOf(std::string_view key) {
  for (const Entry& entry : catalogue) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

// The slot number of a custom column ("field_3" gives 3).
std::optional<int> customSlot(std::string_view key) {
  // The length is tested first, which keeps key[6] in range. "field_7" fails on its digit and
  // "field_10" on its length.
  if (key.size() != 7 || key.substr(0, 6) != "field_" || key[6] < '1' || key[6] > '6') return std::nullopt;
  return key[6] - '0';
}

// A print switch: its stored bool, or the fallback when none is stored as a bool.
bool switchOr(const core::JsonObject& switches, std::string_view key, bool fallback) {
  return core::boolIfAny(switches, key).value_or(fallback);
}

// The default of a column when nothing is stored.
bool defaultOn(std::string_view key, const core::JsonObject& switches, const products::ProductSettings& items) {
  // These four start on whatever the print switches say.
  if (key == "name" || key == "qty" || key == "price" || key == "amount") return true;
  if (key == "sno" || key == "hsn" || key == "unit" || key == "batch" || key == "expiry" || key == "model_no" ||
      key == "serials") {
    return switchOr(switches, key, true);
  }
  // The percentage and the amount share one switch, so by default they come and go together.
  if (key == "discount_pct" || key == "discount") return switchOr(switches, "discount", true);
  if (key == "gst_pct" || key == "gst_amt") return switchOr(switches, "gst", true);
  // Both must agree here: the print switch and the product setting for bills.
  if (key == "mrp") return switchOr(switches, "mrp", true) && items.on("mrp_on_bills");
  if (key == "description") return switchOr(switches, "description", true) && items.on("description_on_bills");
  if (const auto slot = customSlot(key)) {
    // Only the slot's print switch counts here; `recorded` looks at the rest.
    return switchOr(switches, "custom_fields", true) && items.allSlots()[std::size_t(*slot - 1)].print;
  }
  return false;  // code, mfg, brand, source_no, price_before_tax, taxable, final_price
}

}  // namespace

const std::vector<std::string_view>& TableColumns::all() {
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> list;
    for (const Entry& entry : catalogue) list.push_back(entry.key);
    return list;
  }();
  return keys;
}

// Written by hand, unlike all(), and in another order: MRP stands just before the quantity. A new
// catalogue key must be added here too, or resolve will neither include it in the defaults nor
// fill it into a stored list.
const std::vector<std::string_view>& TableColumns::standardOrder() {
  static const std::vector<std::string_view> keys{
      "sno",     "name",    "code",    "hsn",     "batch",   "expiry",    "mfg",          "model_no",
      "brand",   "serials", "description", "field_1", "field_2", "field_3", "field_4",   "field_5",
      "field_6", "source_no", "mrp",   "qty",     "unit",    "price",     "discount_pct", "discount",
      "price_before_tax", "taxable", "gst_pct", "gst_amt", "final_price", "amount"};
  return keys;
}

const std::vector<std::string_view>& TableColumns::details() {
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> list;
    for (const Entry& entry : catalogue) {
      if (entry.detail) list.push_back(entry.key);
    }
    return list;
  }();
  return keys;
}

bool TableColumns::isKey(std::string_view key) { return entryOf(key) != nullptr; }

bool TableColumns::isDetail(std::string_view key) {
  const Entry* entry = entryOf(key);
  return entry != nullptr && entry->detail;
}

std::optional<ColumnGroup> TableColumns::groupOf(std::string_view key) {
  const Entry* entry = entryOf(key);
  if (entry == nullptr) return std::nullopt;
  return entry->group;
}

// A stored list keeps its own order and labels, and the standard columns it lacks are worked in
// switched off. An empty stored list counts as none and gives the defaults.
std::vector<TableColumn> TableColumns::resolve(const std::optional<std::vector<TableColumn>>& stored,
                                               const core::JsonObject& pageSwitches,
                                               const products::ProductSettings& items) {
  const auto& order = standardOrder();
  if (stored && !stored->empty()) {
    std::vector<TableColumn> columns = *stored;
    const auto has = [&columns](std::string_view key) {
      return std::any_of(columns.begin(), columns.end(), [key](const TableColumn& c) { return c.key == key; });
    };
    // Gathered before anything is inserted, in standard order, so that each inserted key can serve
    // as the anchor for the next.
    std::vector<std::string_view> missing;
    for (std::string_view key : order) {
      if (!has(key)) missing.push_back(key);
    }
    // Each missing key goes right after the nearest standard key before it
    // that is already in the list (keys put in earlier count), else first.
    for (std::string_view key : missing) {
      const auto position = std::size_t(std::find(order.begin(), order.end(), key) - order.begin());
      auto at = columns.begin();
      // Walks back from the place before the key down to 0; the test before the decrement keeps
      // the unsigned counter from wrapping. With "name" and "amount" stored, "sno" finds nothing
      // and goes first, "code" goes after "name", and "hsn" after the "code" just put in.
      for (std::size_t p = position; p-- > 0;) {
        const auto found = std::find_if(columns.begin(), columns.end(),
                                        [&](const TableColumn& c) { return c.key == order[p]; });
        if (found != columns.end()) {
          at = found + 1;
          break;
        }
      }
      // Inserting can invalidate iterators, which is why `at` is found afresh for each key. The
      // column enters as off, so a saved table does not change by itself unless the column is
      // locked.
      columns.insert(at, TableColumn{std::string(key), false, std::nullopt});
    }
    return columns;
  }
  std::vector<TableColumn> columns;
  for (std::string_view key : order) {
    columns.push_back(TableColumn{std::string(key), defaultOn(key, pageSwitches, items), std::nullopt});
  }
  return columns;
}

// The lock overrides the stored flag: "unit" shows even when switched off, and "hsn" does so for a
// GST shop.
bool TableColumns::shows(const TableColumn& column, bool gstShop, bool billPage) {
  if (column.on || locked(column.key, gstShop)) return true;
  return billPage && (column.key == "name" || column.key == "qty" || column.key == "price" || column.key == "amount");
}

bool TableColumns::locked(std::string_view key, bool gstShop) {
  if (key == "name" || key == "qty" || key == "unit" || key == "price" || key == "amount") return true;
  return gstShop && (key == "hsn" || key == "gst_pct" || key == "gst_amt");
}

// An unknown key and a column without a condition both give nothing, so this cannot tell them
// apart; recorded() answers yes for both.
std::optional<std::string_view> TableColumns::needs(std::string_view key) {
  const Entry* entry = entryOf(key);
  return entry != nullptr ? entry->needs : none;
}

bool TableColumns::recorded(std::string_view key, const products::ProductSettings& items) {
  // A custom column counts as recorded only while its own slot is among the active fields; the
  // "custom_fields" need in the catalogue is not consulted on this path.
  if (const auto slot = customSlot(key)) {
    const auto active = items.activeFields();
    return std::any_of(active.begin(), active.end(),
                       [&](const products::CustomField& field) { return field.slot == *slot; });
  }
  const auto setting = needs(key);
  return !setting || items.on(*setting);
}

// A custom column whose slot is beyond the list or has no name gets a numbered heading, such as
// "Field 3". An unknown key is printed as its own heading.
std::string TableColumns::printedHeading(std::string_view key,
                                         const std::vector<std::optional<std::string>>& fieldNames) {
  if (const auto slot = customSlot(key)) {
    const auto index = std::size_t(*slot - 1);
    if (index < fieldNames.size() && fieldNames[index]) return *fieldNames[index];
    return "Field " + std::to_string(*slot);
  }
  const Entry* entry = entryOf(key);
  return std::string(entry != nullptr ? entry->heading : key);
}

// The position in the result is the slot, index 0 for "field_1", so an element without a name must
// still add a null; skipping it would shift the later names to the wrong columns.
std::vector<std::optional<std::string>> TableColumns::fieldNamesOf(std::optional<std::string_view> text) {
  std::vector<std::optional<std::string>> names;
  if (!text) return names;
  // Malformed text raises the parser's error here, while valid JSON that is not an array gives no
  // names.
  const auto stored = nlohmann::ordered_json::parse(*text);
  if (!stored.is_array()) return names;
  for (const auto& element : stored) {
    // a slot stored in another shape is a slot without a name
    const auto name = element.is_object() ? core::textIfAny(element, "name") : std::nullopt;
    std::string trimmed = name ? core::trim(*name) : std::string();
    names.push_back(trimmed.empty() ? std::nullopt : std::optional<std::string>(std::move(trimmed)));
  }
  return names;
}

bool TableColumns::isTaxPair(std::string_view key) { return key == "gst_pct" || key == "gst_amt"; }

// The relation runs both ways: the partner of a column's partner is the column itself.
std::optional<std::string_view> TableColumns::pairedWith(std::string_view key) {
  if (key == "discount_pct") return "discount";
  if (key == "discount") return "discount_pct";
  if (key == "gst_pct") return "gst_amt";
  if (key == "gst_amt") return "gst_pct";
  return std::nullopt;
}

}  // namespace tamvio::domain::printing
