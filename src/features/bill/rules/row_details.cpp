/*
 * Connects the cells of a bill row to the places where their values are kept: the row's own
 * fields, its JSON details, its item, its batch and its tax line. A cell starts with the text from
 * detailCellStart and an edit goes through typeDetailCell, while detailCellRefuses judges a text
 * without touching the row. rowCellText serves the read-only side and borrows detailCellStart for
 * some columns. Custom fields are stored under the slot's name rather than its number, so reading
 * and writing both go through slotName.
 */
#include "features/bill/rules/row_details.h"

#include <algorithm>
#include <vector>

#include "core/money.h"
#include "core/text.h"
#include "domain/billing/line_month.h"
#include "domain/tax/tax_calculator.h"
#include "features/bill/rules/grid_columns.h"
#include "features/bill/rules/row_rules.h"

namespace tamvio::features::billpage {

using domain::billing::LineMonth;

namespace {

// The slot (1..6) of a "field_N" key, or none.
std::optional<int> fieldSlot(std::string_view key) {
  // The length is tested first so that key[6] exists. "field_3" gives 3, while "field_0",
  // "field_7" and "field_10" give none.
  if (key.size() != 7 || !key.starts_with("field_") || key[6] < '1' || key[6] > '6') return std::nullopt;
  return key[6] - '0';
}

std::string slotName(const domain::products::ProductSettings& settings, int slot) {
  // Slots count from 1 and the array from 0, so the slot must be 1 to 6. A name of spaces alone
  // comes back empty and counts as no name.
  return core::trim(settings.allSlots()[static_cast<std::size_t>(slot - 1)].name);
}

std::optional<core::JsonObject> detailOf(const BillRow& row, const char* key) {
  if (!row.details || !row.details->contains(key)) return std::nullopt;
  // The value comes back whatever its JSON type, so callers test the type before they read it.
  return row.details->at(key);
}

std::string detailText(const BillRow& row, const char* key) {
  const auto value = detailOf(row, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

// "MM/YY" of a stored "yyyy-MM-dd"; empty when missing or too short.
std::string monthOf(const std::optional<std::string>& date) {
  // "2027-03-31" gives "03/27". Seven characters are enough to reach the month, and the check
  // keeps substr within the text.
  if (!date || date->size() < 7) return {};
  return date->substr(5, 2) + "/" + date->substr(2, 2);
}

std::string moneyText(std::optional<std::int64_t> paise) {
  return paise ? core::Money(*paise).format() : std::string();
}

std::optional<core::JsonObject> textOrNone(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return core::JsonObject(text);
}

// The "fields" list with the slot's entry replaced (or dropped for an empty
// text), sorted by the slots' order; a name no slot has any more sorts first.
void typeCustomField(BillRow& row, const std::string& name, const std::string& text,
                     const domain::products::ProductSettings& settings) {
  std::vector<core::JsonObject> entries;
  if (const auto fields = detailOf(row, "fields"); fields && fields->is_array()) {
    for (const core::JsonObject& entry : *fields) {
      // Entries with this name are left out, so the list ends with at most one for it; entries
      // that are not objects are kept.
      if (!(entry.is_object() && entry.value("name", std::string()) == name)) entries.push_back(entry);
    }
  }
  if (!text.empty()) entries.push_back(core::JsonObject{{"name", name}, {"value", text}});
  const auto order = [&settings](const core::JsonObject& entry) {
    const std::string entryName = entry.is_object() ? entry.value("name", std::string()) : std::string();
    for (int slot = 1; slot <= 6; ++slot) {
      // Ranks 1 to 6 follow the slots, and the first slot wins when two share a name. The test for
      // an empty name keeps a nameless entry from matching an unnamed slot.
      if (!entryName.empty() && slotName(settings, slot) == entryName) return slot;
    }
    return 0;
  };
  // A stable sort keeps entries of equal rank, such as several whose names no slot has, in the
  // order they had.
  std::stable_sort(entries.begin(), entries.end(),
                   [&order](const core::JsonObject& a, const core::JsonObject& b) { return order(a) < order(b); });
  // With no entries left the key itself goes, so no empty list stays in the details.
  if (entries.empty()) {
    row.setDetail("fields", std::nullopt);
  } else {
    row.setDetail("fields", core::JsonObject(entries));
  }
}

}  // namespace

bool hasDetailCell(const BillRow& row, std::string_view key, const domain::products::ProductSettings& settings) {
  if (row.isEmpty()) return false;
  if (const auto slot = fieldSlot(key)) return !slotName(settings, *slot).empty();
  if (key == "batch" || key == "expiry" || key == "mfg") return !row.item || !row.item->item.trackBatches;
  if (key == "serials") return !row.item || !row.item->item.trackSerials;
  return key == "hsn" || key == "model_no" || key == "mrp" || key == "description";
}

std::string detailCellStart(const BillRow& row, std::string_view key,
                            const domain::products::ProductSettings& settings) {
  const data::local::Item* item = row.item ? &row.item->item : nullptr;
  if (key == "hsn") return row.hsnSac.value_or(item ? item->hsnSac.value_or("") : "");
  if (key == "model_no") {
    // The presence of the key decides, not its text: a stored value that is not a string shows as
    // empty, and the item's number is not used.
    if (detailOf(row, "model_no")) return detailText(row, "model_no");
    return item ? item->modelNo.value_or("") : "";
  }
  if (key == "mrp") {
    const auto mrp = detailOf(row, "mrp_paise");
    return mrp && mrp->is_number_integer() ? RowRules::plain(mrp->get<std::int64_t>()) : std::string();
  }
  if (key == "description") return detailText(row, "description");
  if (key == "batch") return detailText(row, "batch");
  if (key == "expiry" || key == "mfg") {
    const std::string date = detailText(row, key == "expiry" ? "expiry_on" : "mfg_on");
    return LineMonth::show(date.empty() ? std::nullopt : std::optional<std::string_view>(date));
  }
  if (key == "serials") return detailText(row, "serial_text");
  if (const auto slot = fieldSlot(key)) {
    const std::string name = slotName(settings, *slot);
    if (const auto fields = detailOf(row, "fields"); fields && fields->is_array() && !name.empty()) {
      for (const core::JsonObject& entry : *fields) {
        if (entry.is_object() && entry.value("name", std::string()) == name) return entry.value("value", std::string());
      }
    }
  }
  return {};
}

void typeDetailCell(BillRow& row, std::string_view key, std::string_view text,
                    const domain::products::ProductSettings& settings) {
  const std::string typed = core::trim(text);
  if (key == "hsn") {
    row.hsnSac = typed.empty() ? std::nullopt : std::optional(typed);
  } else if (key == "model_no" || key == "description" || key == "batch") {
    row.setDetail(std::string(key), textOrNone(typed));
  } else if (key == "serials") {
    row.setDetail("serial_text", textOrNone(typed));
  } else if (key == "mrp") {
    const auto paise = RowRules::paise(typed);
    // An unreadable amount and an empty text both end as none, so the old MRP does not stay
    // behind.
    row.setDetail("mrp_paise", paise ? std::optional(core::JsonObject(*paise)) : std::nullopt);
  } else if (key == "expiry" || key == "mfg") {
    const auto date = LineMonth::parse(typed, key == "expiry");
    row.setDetail(key == "expiry" ? "expiry_on" : "mfg_on", date ? textOrNone(*date) : std::nullopt);
  } else if (const auto slot = fieldSlot(key)) {
    const std::string name = slotName(settings, *slot);
    if (!name.empty()) typeCustomField(row, name, typed, settings);
  }
}

// typeDetailCell drops an MRP or month that does not read just as it does for an empty text, so
// this is what tells a mistake from a cleared cell.
bool detailCellRefuses(std::string_view key, std::string_view text) {
  const std::string typed = core::trim(text);
  if (typed.empty()) return false;
  if (key == "mrp") return !RowRules::paise(typed).has_value();
  if (key == "expiry" || key == "mfg") return !LineMonth::parse(typed).has_value();
  return false;
}

}  // namespace tamvio::features::billpage

namespace tamvio::features::billpage {

std::string rowCellText(const BillRow& row, std::string_view key, const domain::tax::LineResult* line,
                        const std::vector<domain::batches::BatchStock>& batches,
                        const domain::products::ProductSettings& settings) {
  const data::local::Item* item = row.item ? &row.item->item : nullptr;
  if (key == "code") return item ? item->barcode.value_or("") : "";
  if (key == "hsn") return detailCellStart(row, key, settings);
  if (key == "batch" || key == "expiry" || key == "mfg") {
    // A row without a batch id matches nothing, and neither does an id that is not in the list;
    // both give an empty cell.
    const auto batch = std::find_if(batches.begin(), batches.end(), [&row](const domain::batches::BatchStock& b) {
      return row.batchId && b.id == *row.batchId;
    });
    if (batch == batches.end()) return {};
    if (key == "batch") return batch->number;
    return monthOf(key == "expiry" ? batch->expiryOn : batch->mfgOn);
  }
  if (key == "mrp") {
    const auto mrp = detailOf(row, "mrp_paise");
    return mrp && mrp->is_number_integer() ? core::Money(mrp->get<std::int64_t>()).format() : std::string();
  }
  if (key == "model_no") return item ? item->modelNo.value_or("") : "";
  if (key == "brand") return item ? item->brand.value_or("") : "";
  if (key == "description" || fieldSlot(key)) return detailCellStart(row, key, settings);
  if (key == "serials") {
    std::string joined;
    // The separator goes in only once something is joined: "A1, A2".
    for (const std::string& serial : row.serials) joined += (joined.empty() ? "" : ", ") + serial;
    return joined;
  }
  // The columns below are worked out from the tax line, so this test comes before them and after
  // those that can do without it.
  if (line == nullptr) return {};
  if (key == "gst_amt") return core::Money(line->cgstPaise + line->sgstPaise + line->igstPaise).format();
  if (key == "taxable") return core::Money(line->taxablePaise).format();
  // The line's taxable value is spread over the quantity; when that gives no figure, moneyText
  // leaves the cell empty.
  if (key == "price_before_tax") return moneyText(perUnitPaise(line->taxablePaise, row.qtyMilli));
  if (key == "final_price") return moneyText(perUnitPaise(line->totalPaise, row.qtyMilli));
  return {};
}

}  // namespace tamvio::features::billpage
