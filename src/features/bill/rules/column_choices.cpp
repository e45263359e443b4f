/*
 * Keeps a working copy of the product table's columns while it is edited, and turns it back into a
 * plain column list at the end. Order and switches live in columns_, while the typed headings live
 * apart in headings_, filled at construction and merged back only by result(). What is visible is
 * worked out from the facts and the current switches on each call, so a change made by setOn or
 * move shows in the next visibleKeys or sampleCells without a refresh. The free functions map keys
 * to titles, setting names and sample values.
 */
#include "features/bill/rules/column_choices.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/text.h"
#include "l10n/areas/bill_rules.h"

namespace tamvio::features::billpage {

using domain::printing::ColumnGroup;
using domain::printing::TableColumn;
using domain::printing::TableColumns;

namespace {

// A custom field column's slot, 1 to 6.
std::optional<std::size_t> fieldSlot(std::string_view key) {
  // The length is tested first, so reading key[6] stays within the text. "field_3" gives slot 3;
  // "field_7" and "field_10" give none.
  if (key.size() != 7 || !key.starts_with("field_") || key[6] < '1' || key[6] > '6') return std::nullopt;
  return static_cast<std::size_t>(key[6] - '0');
}

// Picks only the note under a locked column's row; whether a column is locked is up to
// TableColumns::locked.
bool alwaysOn(std::string_view key) {
  return key == "name" || key == "qty" || key == "unit" || key == "price" || key == "amount";
}

}  // namespace

ColumnChoices::ColumnChoices(std::vector<TableColumn> columns, ColumnChoiceFacts facts)
    : columns_(std::move(columns)), facts_(std::move(facts)) {
  // A column without a label gets an empty entry, so each column has one. setHeading relies on
  // this, as it adds none itself.
  for (const TableColumn& column : columns_) headings_[column.key] = column.label.value_or(std::string());
}

// The pointer leads into columns_, so it must not be kept across a move, which erases and inserts
// there.
const TableColumn* ColumnChoices::find(std::string_view key) const {
  const auto at = std::find_if(columns_.begin(), columns_.end(), [key](const auto& c) { return c.key == key; });
  return at != columns_.end() ? &*at : nullptr;
}

bool ColumnChoices::offered(std::string_view key) const {
  const auto slot = fieldSlot(key);
  // Slots count from 1 and the names from 0: slot 3 reads fieldNames[2]. The size test covers a
  // list with fewer names than slots.
  return !slot || (*slot <= facts_.fieldNames.size() && facts_.fieldNames[*slot - 1].has_value());
}

// The switch alone does not decide: a column switched on still stays out while its field has no
// name or the product settings record no data for it.
bool ColumnChoices::visible(const TableColumn& column) const {
  return offered(column.key) && TableColumns::recorded(column.key, facts_.items) &&
         TableColumns::shows(column, facts_.gstShop);
}

std::vector<std::string> ColumnChoices::rowsOf(ColumnGroup group) const {
  std::vector<std::string> keys;
  // Walks the fixed order of TableColumns rather than columns_, so a drag reorders the sample
  // table but not the dialog's rows.
  for (const std::string_view key : TableColumns::all()) {
    if (TableColumns::groupOf(key) == group && offered(key) && find(key) != nullptr) keys.emplace_back(key);
  }
  return keys;
}

std::vector<std::string> ColumnChoices::visibleKeys() const {
  std::vector<std::string> keys;
  for (const TableColumn& column : columns_) {
    if (visible(column)) keys.push_back(column.key);
  }
  return keys;
}

ColumnRowState ColumnChoices::row(std::string_view key) const {
  ColumnRowState state;
  const TableColumn* column = find(key);
  // Tested before the lock, so a column without data reads as unticked and closed to changes even
  // if it is a locked one. An unknown key gets the same answer.
  if (column == nullptr || !TableColumns::recorded(key, facts_.items)) {
    state.note = ColumnNote::needsSetting;
    return state;
  }
  state.headingEditable = facts_.editable;
  // A locked column reads as ticked whatever its stored switch says, and its tick stays closed,
  // but its heading can still be edited.
  if (TableColumns::locked(key, facts_.gstShop)) {
    state.ticked = true;
    state.note = alwaysOn(key) ? ColumnNote::alwaysOn : ColumnNote::neededForGst;
    return state;
  }
  state.ticked = column->on;
  state.tickable = facts_.editable;
  return state;
}

bool ColumnChoices::setOn(std::string_view key, bool on) {
  // A tickable row proves that the key is in columns_, so the search below finds its column.
  if (!row(key).tickable) return false;
  const auto at = std::find_if(columns_.begin(), columns_.end(), [key](const auto& c) { return c.key == key; });
  *at = at->copyWith(on);
  return true;
}

bool ColumnChoices::move(std::size_t from, std::size_t to) {
  if (!facts_.editable) return false;
  const std::vector<std::string> shown = visibleKeys();
  // With two or more visible columns, `others` keeps at least one, which others.back() below
  // needs.
  if (from >= shown.size() || shown.size() < 2) return false;
  std::vector<std::string> others = shown;
  others.erase(others.begin() + static_cast<std::ptrdiff_t>(from));
  const std::size_t place = std::min(to, others.size());
  // `place` counts without the dragged column, so equal numbers mean the same spot. With three
  // visible columns, from 2 and to 9 give place 2, and nothing moves.
  if (place == from) return false;
  const auto taken = std::find_if(columns_.begin(), columns_.end(), [&](const auto& c) { return c.key == shown[from]; });
  // Taken out before the erase destroys its element. The erase also invalidates iterators into
  // columns_, so the neighbour is looked up by key afterwards.
  TableColumn dragged = std::move(*taken);
  columns_.erase(taken);
  const auto at = [this](const std::string& key) {
    return std::find_if(columns_.begin(), columns_.end(), [&](const auto& c) { return c.key == key; });
  };
  // The place is found by its visible neighbour, so hidden columns keep their order among
  // themselves. With a, h, b, c and h hidden, moving 0 to 1 puts a just before c: h, b, a, c.
  if (place < others.size()) {
    columns_.insert(at(others[place]), std::move(dragged));
  } else {
    columns_.insert(std::next(at(others.back())), std::move(dragged));
  }
  return true;
}

void ColumnChoices::setHeading(std::string_view key, std::string text) {
  // A key that is no column is ignored, so headings_ never gains entries that result() would not
  // read.
  const auto at = headings_.find(key);
  if (at != headings_.end()) at->second = std::move(text);
}

const std::string& ColumnChoices::heading(std::string_view key) const {
  // Static, so that the reference returned for an unknown key outlives the call.
  static const std::string none;
  const auto at = headings_.find(key);
  return at != headings_.end() ? at->second : none;
}

std::string ColumnChoices::shownHeading(const l10n::BillRulesTexts& texts, std::string_view key) const {
  std::string typed = core::trim(heading(key));
  return typed.empty() ? columnTitle(texts, key, facts_.fieldNames) : typed;
}

std::vector<SampleCell> ColumnChoices::sampleCells(const l10n::BillRulesTexts& texts) const {
  std::vector<SampleCell> cells;
  for (const std::string& key : visibleKeys()) {
    std::string heading = shownHeading(texts, key);
    // The drag mark goes into the shown heading only; the accessible name stays the same whether
    // or not columns can be moved.
    cells.push_back({key, (facts_.editable ? "\u2261 " : "") + heading, heading});
  }
  return cells;
}

std::vector<TableColumn> ColumnChoices::result() const {
  std::vector<TableColumn> out;
  out.reserve(columns_.size());
  for (const TableColumn& column : columns_) {
    std::string label = core::trim(heading(column.key));
    out.push_back(TableColumn{column.key, column.on,
                              label.empty() ? std::nullopt : std::optional<std::string>(std::move(label))});
  }
  return out;
}

std::string columnTitle(const l10n::BillRulesTexts& texts, std::string_view key,
                        const std::vector<std::optional<std::string>>& fieldNames) {
  if (const auto slot = fieldSlot(key)) {
    if (*slot <= fieldNames.size() && fieldNames[*slot - 1]) return *fieldNames[*slot - 1];
    return texts.ptYourField(static_cast<std::int64_t>(*slot));
  }
  if (key == "sno") return texts.ptCol_sno();
  if (key == "name") return texts.bpProduct();
  if (key == "code") return texts.ptCol_code();
  if (key == "hsn") return texts.psShow_hsn();
  if (key == "batch") return texts.psShow_batch();
  if (key == "expiry") return texts.psShow_expiry();
  if (key == "mfg") return texts.ptCol_mfg();
  if (key == "mrp") return texts.psShow_mrp();
  if (key == "model_no") return texts.psShow_model_no();
  if (key == "brand") return texts.brand();
  if (key == "description") return texts.psShow_description();
  if (key == "serials") return texts.ptCol_serials();
  if (key == "source_no") return texts.ptCol_source_no();
  if (key == "qty") return texts.qty();
  if (key == "unit") return texts.ifUnit();
  if (key == "price") return texts.ptCol_price();
  if (key == "discount") return texts.ptCol_discount();
  if (key == "discount_pct") return texts.ptCol_discount_pct();
  if (key == "price_before_tax") return texts.ptCol_price_before_tax();
  if (key == "gst_pct") return texts.ifGst();
  if (key == "gst_amt") return texts.ptCol_gst_amt();
  if (key == "taxable") return texts.ptCol_taxable();
  if (key == "final_price") return texts.ptCol_final_price();
  // "amount" has no test of its own and ends here, as does any key not listed above, so a new
  // column needs its own line.
  return texts.amount();
}

std::string settingName(const l10n::BillRulesTexts& texts, std::string_view setting) {
  if (setting == "batches") return texts.psBatches();
  if (setting == "serials") return texts.psShow_serials();
  if (setting == "mrp") return texts.psShow_mrp();
  if (setting == "description") return texts.psShow_description();
  return texts.psCustomFields();
}

// The figures hang together, so change them as a set: 2 x 525.00 less 50.00 is 1,000.00, which at
// 5 % included splits into 952.38 taxable and 47.62 GST. Per bag that is 500.00, or 476.19 before
// tax, and 25.00 off 525.00 is 4.76 %.
std::string sampleValue(const l10n::BillRulesTexts& texts, std::string_view key) {
  // One consistent line: two bags at 525.00 with 25.00 off each, GST 5 % included.
  static const std::map<std::string_view, std::string_view> samples{
      {"sno", "1"},           {"code", "8901234567895"}, {"hsn", "1006"},         {"batch", "B-2406"},
      {"expiry", "06/27"},    {"mfg", "06/26"},          {"mrp", "560.00"},       {"model_no", "RX-500"},
      {"brand", "Sonamati"},  {"serials", "\u2014"},      {"source_no", "DC-A-0042"}, {"qty", "2"},
      {"unit", "Bag"},        {"price", "525.00"},       {"discount", "50.00"},   {"discount_pct", "4.76%"},
      {"price_before_tax", "476.19"}, {"gst_pct", "5%"}, {"gst_amt", "47.62"},    {"taxable", "952.38"},
      {"final_price", "500.00"},
  };
  if (key == "name") return texts.ptSampleProduct();
  if (key == "description") return texts.ptSampleDescription();
  if (fieldSlot(key)) return "\u2014";
  const auto at = samples.find(key);
  // "amount" is not in the map and takes this fallback, the line's total.
  return at != samples.end() ? std::string(at->second) : std::string("1,000.00");
}

}  // namespace tamvio::features::billpage
