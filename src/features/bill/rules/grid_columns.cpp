/*
 * Decides which of the print setup's columns the bill grid shows and in which order, lays them
 * out, and adds up the totals line. gridColumns passes each column through keeps, then moves the
 * GST columns ahead of the discount. In GridCols, minWidth and spans both take their numbers from
 * width, so a changed base width or rounding reaches them together. gridTotals pairs the draft's
 * filled rows with the preview's lines by position, so both must stand in the same order.
 */
#include "features/bill/rules/grid_columns.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/int_math.h"
#include "domain/printing/table_columns.h"
#include "domain/tax/tax_calculator.h"
#include "features/bill/rules/bill_draft.h"

namespace tamvio::features::billpage {

using core::IntMath;
using domain::printing::TableColumn;
using domain::printing::TableColumns;

namespace {

struct BaseWidth {
  std::string_view key;
  int width;
};

// Widths at scale 1; a key missing here, such as a custom field's, falls back to 105 in width.
constexpr BaseWidth baseWidths[] = {
    {"sno", 32},           {"name", 220},      {"code", 120},         {"hsn", 90},         {"batch", 105},
    {"expiry", 70},        {"mfg", 70},        {"model_no", 105},     {"brand", 105},      {"serials", 140},
    {"description", 160},  {"source_no", 105}, {"mrp", 90},           {"qty", 80},         {"unit", 90},
    {"price", 120},        {"discount_pct", 70}, {"discount", 95},    {"price_before_tax", 105},
    {"taxable", 105},      {"gst_pct", 105},   {"gst_amt", 90},       {"final_price", 105}, {"amount", 105},
};

// Consulted only while the setup is not customised; keeps then lets hsn through as well for a
// regular GST firm.
constexpr std::string_view shortSet[] = {"sno",     "name",         "qty",     "unit",    "price",
                                         "discount", "discount_pct", "gst_pct", "gst_amt", "amount"};

bool isGst(std::string_view key) { return key == "gst_pct" || key == "gst_amt"; }
bool isDiscount(std::string_view key) { return key == "discount" || key == "discount_pct"; }

// A custom field column's slot, from 1.
std::optional<std::size_t> columnSlot(std::string_view key) {
  // The prefix is six characters long, so the slot digit stands at index 6; testing the length
  // first keeps key[6] inside the key.
  if (!key.starts_with("field_") || key.size() != 7 || key[6] < '1' || key[6] > '6') return std::nullopt;
  return static_cast<std::size_t>(key[6] - '0');
}

bool keeps(const TableColumn& column, bool customised, const domain::products::ProductSettings& items,
           const GridColumnFacts& facts) {
  const std::string_view key = column.key;
  if (!customised && std::find(std::begin(shortSet), std::end(shortSet), key) == std::end(shortSet) &&
      !(key == "hsn" && facts.regularGst)) {
    return false;
  }
  if (!TableColumns::recorded(key, items)) return false;
  if (!TableColumns::shows(column, facts.regularGst, true)) return false;
  // A firm that is not a regular GST firm still keeps the GST columns on purchase-side documents,
  // provided they passed the tests above.
  if (isGst(key) && !facts.regularGst && !domain::documents::isPurchaseSide(facts.kind)) return false;
  // A custom column needs a name in its own slot: field_3 stays only when fieldNames has at least
  // three entries and the third is set.
  if (const auto slot = columnSlot(key)) {
    return *slot <= facts.fieldNames.size() && facts.fieldNames[*slot - 1].has_value();
  }
  return true;
}

}  // namespace

std::vector<TableColumn> gridColumns(const domain::printing::PrintSetup& setup,
                                     const domain::products::ProductSettings& items, const GridColumnFacts& facts) {
  // An empty column list counts as not customised, the same as no list.
  const bool customised = setup.columns && !setup.columns->empty();
  std::vector<TableColumn> shown;
  for (const TableColumn& column : setup.tableColumns(items)) {
    if (keeps(column, customised, items, facts)) shown.push_back(column);
  }
  const auto firstGst = std::find_if(shown.begin(), shown.end(), [](const auto& c) { return isGst(c.key); });
  const auto firstDiscount =
      std::find_if(shown.begin(), shown.end(), [](const auto& c) { return isDiscount(c.key); });
  // Without a discount column firstDiscount is the end and nothing moves. Otherwise name,
  // discount, qty, gst_pct, gst_amt becomes name, gst_pct, gst_amt, discount, qty, both groups
  // keeping their inner order.
  if (firstGst != shown.end() && firstDiscount < firstGst) {
    std::vector<TableColumn> gst;
    std::vector<TableColumn> rest;
    for (const TableColumn& column : shown) (isGst(column.key) ? gst : rest).push_back(column);
    const auto at = std::find_if(rest.begin(), rest.end(), [](const auto& c) { return isDiscount(c.key); });
    rest.insert(at, gst.begin(), gst.end());
    shown = std::move(rest);
  }
  return shown;
}

double GridCols::clampScale(double textScale) { return std::clamp(textScale, 1.0, 2.0); }

int GridCols::width(std::string_view key) const {
  int base = 105;
  for (const BaseWidth& entry : baseWidths) {
    if (entry.key == key) base = entry.width;
  }
  // Each width is rounded by itself (32 at scale 1.3 gives 42), so totals must be summed from
  // these whole numbers, not scaled afterwards.
  return static_cast<int>(std::lround(base * scale));
}

int GridCols::minWidth() const {
  int sum = 0;
  // The last column gets a gap too, before the delete box: name and qty at scale 1 need 226 + 86 +
  // 40 + 18 = 370.
  for (const std::string& key : keys) sum += width(key) + gap;
  return sum + trailing + frame;
}

bool GridCols::dividerBefore(std::size_t index) const {
  const auto startsPair = [this](std::size_t at) {
    if (at + 1 >= keys.size()) return false;
    const auto partner = TableColumns::pairedWith(keys[at]);
    return partner && *partner == keys[at + 1];
  };
  // A divider stands where a pair starts at this column or started two columns earlier, which is
  // just past its second member. For a pair at 1 and 2 that means before 1 and before 3.
  return index > 0 && (startsPair(index) || (index >= 2 && startsPair(index - 2)));
}

std::vector<std::pair<int, int>> GridCols::spans(int lineWidth) const {
  int fixed = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) fixed += gap;
    if (keys[i] != "name") fixed += width(keys[i]);
  }
  // With name, qty and amount at scale 1 in a line of 500, fixed is 80 + 105 + 12 = 197 and the
  // name gets 303. In a line too narrow the name keeps its least width and the spans run past
  // lineWidth.
  const int nameWidth = std::max(width("name"), lineWidth - fixed);
  std::vector<std::pair<int, int>> result;
  int x = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) x += gap;
    const int w = keys[i] == "name" ? nameWidth : width(keys[i]);
    result.emplace_back(x, w);
    x += w;
  }
  return result;
}

bool GridCols::numeric(std::string_view key) {
  static constexpr std::string_view keys[] = {"mrp",      "qty",     "price",   "discount_pct", "discount",
                                              "price_before_tax", "taxable", "gst_amt", "final_price", "amount"};
  return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

GridTotals gridTotals(const BillDraft& draft, const domain::tax::InvoiceResult* preview) {
  GridTotals totals;
  const std::vector<BillRow*> rows = draft.filled();
  for (const BillRow* row : rows) {
    totals.qtyMilli = IntMath::add(totals.qtyMilli, row->qtyMilli);
    if (row->discount && !rowTooLarge(*row)) {
      totals.discountPaise =
          IntMath::add(totals.discountPaise, row->discount->paiseFor(row->qtyMilli, row->pricePaise));
    }
  }
  if (preview == nullptr) return totals;
  // The two lists can differ in length; only positions present in both are added.
  const std::size_t counted = std::min(rows.size(), preview->lines.size());
  for (std::size_t i = 0; i < counted; ++i) {
    const domain::tax::LineResult& line = preview->lines[i];
    totals.gstPaise += line.cgstPaise + line.sgstPaise + line.igstPaise;
    totals.taxablePaise += line.taxablePaise;
    totals.amountPaise += line.totalPaise;
  }
  return totals;
}

std::optional<std::int64_t> perUnitPaise(std::int64_t amountPaise, std::int64_t qtyMilli) {
  if (qtyMilli == 0) return std::nullopt;
  // The quantity is in thousandths, hence the factor: 10000 paise for 2500 (2.5 units) is 4000
  // paise a unit.
  return IntMath::divHalfAway(IntMath::product(amountPaise, 1000), qtyMilli);
}

}  // namespace tamvio::features::billpage
