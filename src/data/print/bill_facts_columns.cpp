// The table side of BillFacts: which columns print, fitting them to a width,
// cell texts, sub-lines under the item name and the column totals.
#include <algorithm>

#include "core/quantity.h"
#include "data/print/bill_facts.h"
#include "data/print/bill_facts_cache.h"
#include "domain/printing/table_columns.h"
#include "domain/serials/serials.h"
#include "domain/service/warranty.h"
#include "domain/tax/tax_groups.h"

namespace tamvio::data::print {

namespace printing = domain::printing;
using printing::TableColumn;
using printing::TableColumns;

namespace {

// A missing key and a value of another type both give none, while an empty string comes back as a
// value. The model number cell depends on that difference: an empty text on the line still wins
// over the item's own number.
std::optional<std::string> textDetail(const core::JsonObject& details, std::string_view key) {
  const auto found = details.find(key);
  if (found == details.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// Strings print without quotes and null prints as nothing; a number or boolean prints as its JSON
// text, so 12 gives "12" and true gives "true".
std::string valueText(const nlohmann::ordered_json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

// The (name, value) entries of a line's custom item fields.
std::vector<std::pair<std::string, std::string>> fieldEntries(const core::JsonObject& details) {
  // Entries that are not objects, or whose name is missing or not a string, are skipped one by
  // one, so a single bad entry does not hide the rest. An entry without a value is kept with an
  // empty text.
  std::vector<std::pair<std::string, std::string>> entries;
  const auto fields = details.find("fields");
  if (fields == details.end() || !fields->is_array()) return entries;
  for (const auto& entry : *fields) {
    if (!entry.is_object()) continue;
    const auto name = entry.find("name");
    if (name == entry.end() || !name->is_string()) continue;
    const auto value = entry.find("value");
    entries.emplace_back(name->get<std::string>(), value == entry.end() ? "" : valueText(*value));
  }
  return entries;
}

// "2026-03" or "2026-03-31" as "03/26"; empty for a shorter text.
std::string monthYear(const std::optional<std::string>& text) {
  if (!text || text->size() < 7) return "";
  return text->substr(5, 2) + "/" + text->substr(2, 2);
}

// Keys "field_1" to "field_6" give the slots 1 to 6, and any other text gives none. Slots count
// from 1 while the list of field names counts from 0, so callers subtract one: "field_3" reads
// names[2].
std::optional<int> customSlot(std::string_view key) {
  if (key.size() == 7 && key.substr(0, 6) == "field_" && key[6] >= '1' && key[6] <= '6') return key[6] - '0';
  return std::nullopt;
}

// These four columns are exempt from the check for values in printColumns, so a default table
// keeps them even when they are empty on every line.
bool stayWithoutValues(std::string_view key) {
  return key == "name" || key == "qty" || key == "price" || key == "amount";
}

// For a GST shop these columns also stay in the default table when no line fills them. They still
// have to pass the earlier tests in printColumns.
bool lockedForGst(std::string_view key) {
  return key == "hsn" || key == "qty" || key == "unit" || key == "gst_pct" || key == "gst_amt";
}

// Lines without an item and items absent from the map both give an empty text, which the callers
// treat as nothing to print.
template <typename Map>
std::string mapped(const Map& map, const std::optional<std::string>& itemId) {
  if (!itemId) return "";
  const auto found = map.find(*itemId);
  return found == map.end() ? std::string() : found->second;
}

}  // namespace

core::JsonObject BillFacts::lineDetails(const Line& line) { return core::jsonObjectText(line.details); }

// The text is parsed with exceptions turned off, so malformed JSON yields a discarded value that
// fails the array test and gives an empty list. Array elements that are not strings are dropped.
std::vector<std::string> BillFacts::serials(const Line& line) {
  std::vector<std::string> list;
  if (!line.serials || line.serials->empty()) return list;
  const auto parsed = nlohmann::json::parse(*line.serials, nullptr, false);
  if (!parsed.is_array()) return list;
  for (const auto& serial : parsed)
    if (serial.is_string()) list.push_back(serial.get<std::string>());
  return list;
}

std::optional<std::int64_t> BillFacts::shownPer(const Line& line) { return wholeDetail(lineDetails(line), "shown_per"); }

std::optional<std::int64_t> BillFacts::lineMrp(const Line& line) { return wholeDetail(lineDetails(line), "mrp_paise"); }

// An entry is reused only while the details text is the same as when it was read, so a line passed
// in with a known id but other details is parsed afresh. Map nodes do not move, so a returned
// reference survives reads of other lines; reading the same id with a different text overwrites
// the object behind it.
const core::JsonObject& BillFacts::detailsOf(const Line& line) const {
  const std::string_view text = line.details ? std::string_view(*line.details) : std::string_view();
  auto found = cache_->details.find(line.id);
  if (found == cache_->details.end() || found->second.first != text)
    found = cache_->details.insert_or_assign(line.id, std::pair{std::string(text), lineDetails(line)}).first;
  return found->second.second;
}

SoldQuantity BillFacts::sold(const Line& line) { return soldFrom(line, lineDetails(line)); }

// Both the factor and the unit must be present to convert; with only one of them the stored
// quantity and unit are used together, so number and unit always match. For example, a quantity of
// 500 thousandths with shown_per 20 becomes 10000 thousandths, which is 10 of the shown unit.
SoldQuantity BillFacts::soldFrom(const Line& line, const core::JsonObject& details) {
  const auto per = wholeDetail(details, "shown_per");
  const auto unit = textDetail(details, "shown_unit");
  if (per && unit) return {core::IntMath::mul(line.qtyMilli, *per), *unit};
  return {line.qtyMilli, line.unit};
}

// Filters columns() without changing its order and keeps the result for later calls. The cheap
// tests come first; hasAny comes last because it may have to build the cells of every goods line.
const std::vector<TableColumn>& BillFacts::printColumns() const {
  if (!cache_->printColumns) {
    // A stored but empty column list counts as no choice, so the default rules below apply to it.
    const bool stored = setup_.columns && !setup_.columns->empty();
    std::vector<TableColumn> taken;
    for (const TableColumn& column : columns()) {
      const std::string_view key = column.key;
      if (!shownColumn(column)) continue;
      if (!TableColumns::recorded(key, product())) continue;
      if (!gstShop_ && TableColumns::isTaxPair(key)) continue;
      if (const auto slot = customSlot(key)) {
        const auto& names = fieldNames();
        // A custom field column needs a name in its slot. The size test has to come first, because
        // the list may be shorter than the slot number.
        if (std::size_t(*slot) > names.size() || !names[std::size_t(*slot - 1)]) continue;
      }
      // Until the user chooses the columns, a column shows only when some
      // line has something to put in it.
      if (!stored && !stayWithoutValues(key) && !(gstShop_ && lockedForGst(key)) && !hasAny(key)) continue;
      taken.push_back(column);
    }
    cache_->printColumns = std::move(taken);
  }
  return *cache_->printColumns;
}

// Builds cells until the first one that is not empty, so a key counts as filled as soon as one
// goods line has a text for it. The answer is stored even when it is false, which spares a second
// pass over all lines.
bool BillFacts::hasAny(std::string_view key) const {
  if (const auto found = cache_->hasAny.find(key); found != cache_->hasAny.end()) return found->second;
  bool any = false;
  const auto& lines = goods();
  for (std::size_t row = 0; row < lines.size() && !any; ++row) any = !cell(key, lines[row], row).empty();
  cache_->hasAny.emplace(std::string(key), any);
  return any;
}

// Starts from a copy of printColumns, so the cached list stays whole for layouts of other widths.
// Descriptions and serials leave the table whatever its width, as they print better as lines of
// their own.
TableLayout BillFacts::tableLayout(bool hsnToExtras, std::size_t maxColumns) const {
  TableLayout layout{printColumns(), {}};
  auto& table = layout.table;
  auto moveOut = [&](std::size_t index) {
    layout.extras.push_back(table[index]);
    table.erase(table.begin() + std::ptrdiff_t(index));
  };
  // Runs from the right because moveOut erases the entry: only columns already visited shift, and
  // the indexes still to come stay valid.
  for (std::size_t index = table.size(); index-- > 0;) {
    const std::string_view key = table[index].key;
    if (key == "description" || key == "serials" || (hsnToExtras && key == "hsn")) moveOut(index);
  }
  // From the right, detail columns give way until the table fits; a GST
  // shop's HSN stays in the table, where the law wants it.
  for (std::size_t index = table.size(); index-- > 0;) {
    // Tested before every move, so no more columns leave than needed: with nine columns and room
    // for seven, the two rightmost detail columns go. Columns that are not details never leave
    // here, so the table can stay wider than maxColumns, and a layout must cope with that.
    if (table.size() <= maxColumns) break;
    const std::string_view key = table[index].key;
    if (TableColumns::isDetail(key) && !(key == "hsn" && gstShop_)) moveOut(index);
  }
  const auto& all = columns();
  auto position = [&](const TableColumn& column) {
    return std::find_if(all.begin(), all.end(), [&](const TableColumn& c) { return c.key == column.key; }) -
           all.begin();
  };
  // The columns were collected from right to left and in two passes, so they are put back in the
  // order of columns() before their lines print.
  std::stable_sort(layout.extras.begin(), layout.extras.end(),
                   [&](const TableColumn& a, const TableColumn& b) { return position(a) < position(b); });
  return layout;
}

std::string BillFacts::heading(const TableColumn& column) const {
  if (column.label) return *column.label;
  return TableColumns::printedHeading(column.key, fieldNames());
}

// An empty text means there is nothing to print. hasAny uses that to drop whole columns and
// extrasFor to drop sub-lines, so a new key should return empty rather than a dash or a zero when
// it has no value. The row counts from 0 and matters only to "sno"; an unknown key gives an empty
// text.
std::string BillFacts::cell(std::string_view key, const Line& line, std::size_t row) const {
  const auto& details = detailsOf(line);
  const auto text = [&](std::string_view detailKey) { return textDetail(details, detailKey).value_or(""); };
  if (key == "sno") return std::to_string(row + 1);
  if (key == "name") return line.name;
  if (key == "code") return mapped(input_->barcodes, line.itemId);
  if (key == "hsn") return line.hsnSac.value_or("");
  if (key == "batch") return text("batch");
  if (key == "expiry") return monthYear(textDetail(details, "expiry_on"));
  if (key == "mfg") return monthYear(textDetail(details, "mfg_on"));
  if (key == "model_no") {
    if (auto own = textDetail(details, "model_no")) return *own;
    return mapped(input_->modelNos, line.itemId);
  }
  if (key == "brand") return mapped(input_->brands, line.itemId);
  if (key == "serials") {
    const auto list = serials(line);
    // Without a readable serial list the free text in serial_text is printed instead.
    if (list.empty()) return text("serial_text");
    std::string joined;
    for (const auto& serial : list) joined += (joined.empty() ? "" : ", ") + serial;
    return joined;
  }
  if (key == "description") return text("description");
  if (const auto slot = customSlot(key)) {
    const auto& names = fieldNames();
    if (std::size_t(*slot) > names.size() || !names[std::size_t(*slot - 1)]) return "";
    // If a line carries the same field name twice, the first entry is the one printed.
    for (const auto& [name, value] : fieldEntries(details))
      if (name == *names[std::size_t(*slot - 1)]) return value;
    return "";
  }
  if (key == "source_no") return input_->summary.sourceNumber.value_or("");
  if (key == "mrp") {
    const auto mrp = wholeDetail(details, "mrp_paise");
    return mrp ? money_.plain(*mrp) : "";
  }
  if (key == "qty") {
    const auto shown = soldFrom(line, details);
    std::string qtyText = core::Quantity::format(shown.qtyMilli);
    // The unit is joined to the number only when units are not shown separately, so it is not
    // printed twice.
    if (!show("unit")) qtyText += " " + shown.unit;
    return qtyText;
  }
  if (key == "unit") return soldFrom(line, details).unit;
  if (key == "price") {
    std::string price = money_.plain(line.unitPricePaise);
    // The price is per stored unit, while the quantity of such a line may print in the shown unit.
    // Naming the stored unit after the price keeps the two from being read together.
    if (details.contains("shown_per")) price += " /" + line.unit;
    return price;
  }
  if (key == "discount_pct") {
    if (line.discountPaise <= 0) return "";
    // Works in thousandths of a percent of the price before discount. A quantity of 2000
    // thousandths at 10000 paise gives a gross of 20000; a discount of 1000 paise is then 1000 ×
    // 100000 / 20000 = 5000, or 5 percent. A gross of zero or less prints nothing, which also
    // keeps the second division from dividing by zero.
    const auto gross = roundedQuotient(core::IntMath::product(line.qtyMilli, line.unitPricePaise), 1000);
    if (!gross || *gross <= 0) return "";
    const auto milliPct = roundedQuotient(core::IntMath::product(line.discountPaise, 100000), *gross);
    return domain::tax::TaxGroups::percent(*milliPct) + "%";
  }
  if (key == "discount") return line.discountPaise > 0 ? money_.plain(line.discountPaise) : "";
  if (key == "price_before_tax") {
    // Derived from the line's taxable amount, so it already includes the discount: 10000 paise
    // over a quantity of 3000 thousandths gives 3333 paise. A zero quantity has no rate and prints
    // nothing.
    const auto rate = roundedQuotient(core::IntMath::product(line.taxablePaise, 1000), line.qtyMilli);
    return rate ? money_.plain(*rate) : "";
  }
  if (key == "taxable") return money_.plain(line.taxablePaise);
  if (key == "gst_pct")
    return line.taxRateBp == 0 ? "" : domain::tax::TaxGroups::percent(line.taxRateBp * 10) + "%";
  if (key == "gst_amt") {
    const std::int64_t tax = line.cgstPaise + line.sgstPaise + line.igstPaise;
    return tax == 0 ? "" : money_.plain(tax);
  }
  if (key == "final_price") {
    // Same division as for price_before_tax, but from the line total.
    const auto rate = roundedQuotient(core::IntMath::product(line.totalPaise, 1000), line.qtyMilli);
    return rate ? money_.plain(*rate) : "";
  }
  if (key == "amount") return money_.plain(line.totalPaise);
  return "";
}

// Lines come out in a fixed order: the moved columns, then custom fields that have no slot, then
// the warranty. Empty cells add no line, so the result may be empty.
std::vector<std::string> BillFacts::extrasFor(const Line& line, std::size_t row,
                                              const std::vector<TableColumn>& extras) const {
  std::vector<std::string> lines;
  for (const TableColumn& column : extras) {
    std::string text = cell(column.key, line, row);
    if (text.empty()) continue;
    if (column.key == "description") {
      lines.push_back(std::move(text));
    } else if (column.key == "serials") {
      const auto list = serials(line);
      // The IMEI label needs every serial to pass the test; one ordinary serial among them, or a
      // text taken from serial_text, makes it "S/N".
      const bool imei = !list.empty() && std::all_of(list.begin(), list.end(), [](const std::string& serial) {
        return domain::serials::Serials::isImei(serial);
      });
      lines.push_back((imei ? "IMEI " : "S/N ") + text);
    } else {
      lines.push_back(heading(column) + ": " + text);
    }
  }
  const auto& details = detailsOf(line);
  const auto& all = columns();
  // Fields whose name matches no slot print here only when at least one custom field column is
  // switched on, since they have no column of their own to switch. Fields that do match a slot are
  // left to that column, so they do not appear twice.
  const bool fieldsOn = std::any_of(all.begin(), all.end(), [](const TableColumn& column) {
    return column.on && customSlot(column.key).has_value();
  });
  if (fieldsOn) {
    const auto& names = fieldNames();
    for (const auto& [name, value] : fieldEntries(details)) {
      const bool named = std::any_of(names.begin(), names.end(), [&](const auto& slot) { return slot == name; });
      if (!named) lines.push_back(name + ": " + value);
    }
  }
  if (const auto months = wholeDetail(details, "warranty_months");
      months && kind() == domain::documents::DocumentKind::sale)
    lines.push_back("Warranty till " +
                    date(domain::service::Warranty::until(inv().invoiceDate, static_cast<int>(*months))));
  return lines;
}

// Takes the detail columns from columns() rather than printColumns(), as a roll has no table for
// them to sit in; columns without a value drop out in extrasFor. A line that is not among the
// goods, such as a charge, gets row 0.
std::vector<std::string> BillFacts::lineExtras(const Line& line, bool hsnFlag) const {
  std::vector<TableColumn> extras;
  for (const TableColumn& column : columns()) {
    if (!TableColumns::isDetail(column.key) || !shownColumn(column)) continue;
    if (column.key == "hsn" && !hsnFlag) continue;
    extras.push_back(column);
  }
  const auto& lines = goods();
  const auto at = std::find_if(lines.begin(), lines.end(), [&](const Line& goodsLine) { return goodsLine.id == line.id; });
  return extrasFor(line, at == lines.end() ? 0 : std::size_t(at - lines.begin()), extras);
}

std::string BillFacts::qty(const Line& line) const {
  const auto shown = soldFrom(line, detailsOf(line));
  std::string text = core::Quantity::format(shown.qtyMilli);
  if (show("unit")) text += " " + shown.unit;
  return text;
}

// First converts the quantity to thousandths of the stock unit, then splits it by the item's case
// size. A quantity of 3000 with a unit size of 10000 gives 30000; with a case size of 12000 that
// is 2 cases and a rest of 6000. Without an item or a positive case size everything stays in the
// rest.
CasesAndEach BillFacts::casesAndEach(const Line& line) const {
  const std::int64_t base =
      roundedQuotient(core::IntMath::product(line.qtyMilli, line.unitSizeMilli), 1000).value_or(0);
  std::int64_t caseSize = 0;
  if (line.itemId) {
    if (const auto found = input_->unitSizes.find(*line.itemId); found != input_->unitSizes.end())
      caseSize = found->second;
  }
  if (caseSize > 0) return {base / caseSize, base % caseSize};
  return {0, base};
}

// None marks a column that has no total, as opposed to one whose total is zero. Taxable and amount
// are summed over the goods lines alone, so additional charges are not in them.
std::optional<std::string> BillFacts::columnTotal(std::string_view key) const {
  if (key == "qty") return core::Quantity::format(totalQtyMilli());
  if (key == "discount") return money_.plain(totalDiscount());
  if (key == "gst_amt") return money_.plain(lineTax());
  if (key == "taxable" || key == "amount") {
    std::int64_t sum = 0;
    for (const Line& line : goods()) sum = core::IntMath::add(sum, key == "taxable" ? line.taxablePaise : line.totalPaise);
    return money_.plain(sum);
  }
  return std::nullopt;
}

bool BillFacts::gstColumn() const { return gstShop_ && show("gst"); }

}  // namespace tamvio::data::print
