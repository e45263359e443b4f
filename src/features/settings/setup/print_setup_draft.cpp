/*
 * Holds a print setup while it is edited, together with the JSON it had when loaded or last saved.
 * Each setter replaces setup_ with a changed copy, and comparing the current JSON with that
 * snapshot tells whether anything differs. The chosen printer decides which of two switch sets
 * shows() and setShow() use, but is not itself part of the setup or its JSON. On saving, merged()
 * lays the differences over the setup stored by then and gives the result back; the caller stores
 * it and then calls saved().
 */
#include "features/settings/setup/print_setup_draft.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/text.h"
#include "domain/printing/print_show.h"
#include "domain/printing/table_columns.h"

namespace tamvio::features::setup {

namespace printing = domain::printing;
using printing::BillCopy;
using printing::PrintSetup;

namespace {

constexpr std::int64_t kMostTopSpaceMm = 80;

PrintSetup parsed(std::optional<std::string_view> stored) {
  try {
    return PrintSetup::parse(stored);
  } catch (const std::exception&) {
    // Only ever written by the setup itself; a text that does not read opens as new.
    return PrintSetup{};
  }
}

// "field_3" gives 3; "field_7", "field_0" and "field_12" are not custom slots and give none.
std::optional<int> customSlot(std::string_view key) {
  if (key.size() == 7 && key.starts_with("field_") && key[6] >= '1' && key[6] <= '6') return key[6] - '0';
  return std::nullopt;
}

}  // namespace

const std::vector<std::string_view>& showKeysOf(ShowGroup group) {
  static const std::vector<std::string_view> shop{"logo",  "tagline", "address",      "phone",
                                                  "email", "gstin",   "more_details", "copy_label"};
  static const std::vector<std::string_view> customer{"party_address", "party_phone", "party_gstin",
                                                      "place_of_supply", "due_date"};
  static const std::vector<std::string_view> totals{"total_qty", "decimals", "grouping", "tax_summary", "you_saved",
                                                    "amount_in_words", "received", "balance", "party_balance"};
  static const std::vector<std::string_view> footer{"notes",           "terms",       "bank",
                                                    "upi_qr",          "signature",   "signature_image",
                                                    "received_by",     "delivered_by", "payment_mode"};
  // Static like the others, because the function returns a reference that must outlive the call.
  static const std::vector<std::string_view> none;
  switch (group) {
    case ShowGroup::shop: return shop;
    case ShowGroup::customer: return customer;
    case ShowGroup::totals: return totals;
    case ShowGroup::footer: return footer;
    case ShowGroup::table: return none;
  }
  return none;
}

const std::array<std::uint32_t, 12>& swatchColours() {
  static const std::array<std::uint32_t, 12> colours{0xFF1F3A93, 0xFF0B6E99, 0xFF00796B, 0xFF2E7D32,
                                                     0xFF6A8D2F, 0xFFB8860B, 0xFFE65100, 0xFFC62828,
                                                     0xFFAD1457, 0xFF6A1B9A, 0xFF4E342E, 0xFF37474F};
  return colours;
}

PrintSetupDraft::PrintSetupDraft(std::optional<std::string_view> stored, bool gstShop)
    : setup_(parsed(stored)), gstShop_(gstShop) {
  // Taken from the parsed setup, not from the stored text, so differences in how that text was
  // written do not count as a change.
  snapshot_ = json();
}

std::string PrintSetupDraft::json() const { return setup_.toJson().dump(); }

namespace {

// Into `into`, each member of `now` that differs from `before` (one removed
// from `now` removed), descending into the members named in `deeper`.
void putChanges(core::JsonObject& into, const core::JsonObject& before, const core::JsonObject& now,
                std::initializer_list<const char*> deeper) {
  // A missing member reads as null, so a member absent on one side and null on the other counts as
  // equal, and one gone from `now` reaches the erase below.
  const auto member = [](const core::JsonObject& object, const std::string& key) {
    const auto found = object.find(key);
    return found != object.end() ? *found : core::JsonObject();
  };
  // Names come from both sides: those of `before` alone would miss added members, those of `now`
  // alone removed ones.
  std::vector<std::string> keys;
  for (const auto& [key, value] : before.items()) keys.push_back(key);
  for (const auto& [key, value] : now.items()) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  for (const std::string& key : keys) {
    const core::JsonObject was = member(before, key);
    const core::JsonObject is = member(now, key);
    if (was == is) continue;
    const bool descend = std::any_of(deeper.begin(), deeper.end(), [&](const char* name) { return key == name; });
    // Descending takes an object on all three sides; otherwise the member is written whole. The
    // inner call names nothing to descend into, so this goes one level deep and a nested object or
    // list inside is replaced as a unit.
    if (descend && was.is_object() && is.is_object() && into.contains(key) && into[key].is_object()) {
      putChanges(into[key], was, is, {});
    } else if (is.is_null()) {
      into.erase(key);
    } else {
      into[key] = is;
    }
  }
}

}  // namespace

// Example: the page loaded red and columns A, then made the colour blue, while columns B were
// stored elsewhere. The columns do not differ between snapshot and draft, so B stays and only the
// colour is written. The draft itself is not changed.
PrintSetup PrintSetupDraft::merged(std::optional<std::string_view> storedNow) const {
  core::JsonObject stored = parsed(storedNow).toJson();
  putChanges(stored, core::JsonObject::parse(snapshot_), setup_.toJson(), {"regular", "thermal"});
  return PrintSetup::parse(stored.dump());
}

void PrintSetupDraft::setRegularDesign(printing::RegularDesign design) {
  setup_ = setup_.copyWith({.regular = setup_.regular.copyWith({.design = design})});
}

void PrintSetupDraft::setThermalDesign(printing::ThermalDesign design) {
  setup_ = setup_.copyWith({.thermal = setup_.thermal.copyWith({.design = design})});
}

void PrintSetupDraft::setColour(std::uint32_t argb) {
  setup_ = setup_.copyWith({.regular = setup_.regular.copyWith({.color = argb})});
}

// Gives 25 for "25", 80 for "120", and 0 for "-5", "12.5", "+5" or a blank text.
std::int64_t PrintSetupDraft::topSpaceOf(std::string_view typed) {
  const std::string text = core::trim(typed);
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || stop != end) return 0;  // not a whole number
  // from_chars leaves `value` alone when the number does not fit, but still stops behind its last
  // digit; the sign then tells which end of the range it belongs to.
  if (error == std::errc::result_out_of_range) return text.front() == '-' ? 0 : kMostTopSpaceMm;
  return std::clamp<std::int64_t>(value, 0, kMostTopSpaceMm);
}

std::int64_t PrintSetupDraft::setTopSpace(std::string_view typed) {
  const std::int64_t mm = topSpaceOf(typed);
  setup_ = setup_.copyWith({.regular = setup_.regular.copyWith({.topSpaceMm = mm})});
  return mm;
}

void PrintSetupDraft::setTopNote(std::string_view typed) {
  // copyWith clears the note for a blank text; none would leave it as it was.
  setup_ = setup_.copyWith({.regular = setup_.regular.copyWith({.topNote = std::string(typed)})});
}

void PrintSetupDraft::setBold(bool bold) {
  setup_ = setup_.copyWith({.thermal = setup_.thermal.copyWith({.bold = bold})});
}

void PrintSetupDraft::setExtraLines(std::int64_t lines) {
  setup_ = setup_.copyWith({.thermal = setup_.thermal.copyWith({.extraLines = lines})});
}

void PrintSetupDraft::setBillName(printing::BillName name) { setup_ = setup_.copyWith({.billName = name}); }

void PrintSetupDraft::setColumns(std::vector<printing::TableColumn> columns) {
  setup_ = setup_.copyWith({.columns = std::move(columns)});
}

bool PrintSetupDraft::shows(std::string_view key) const {
  const auto& switches = thermal_ ? setup_.thermal.show : setup_.regular.show;
  try {
    return printing::PrintShow::on(key, switches, setup_.regular.design, gstShop_, setup_.thermal.design, thermal_);
  } catch (const std::exception&) {
    // A stored switch that is not a bool: the design's default until it is ticked again.
    return printing::PrintShow::defaultFor(key, setup_.regular.design, setup_.thermal.design, thermal_);
  }
}

bool PrintSetupDraft::locked(std::string_view key) const {
  if (!gstShop_) return false;
  // The signature is locked on page-size bills only; the keys below are locked for both printers.
  if (key == "signature") return !thermal_;
  return key == "address" || key == "gstin" || key == "party_address" || key == "party_gstin" ||
         key == "place_of_supply";
}

bool PrintSetupDraft::setShow(std::string_view key, bool on) {
  if (locked(key)) return false;
  // Works on a copy of the chosen printer's switches and puts it back whole, so the other
  // printer's ticks stay as they were.
  printing::PrintSwitches switches = thermal_ ? setup_.thermal.show : setup_.regular.show;
  switches[std::string(key)] = on;
  if (thermal_) {
    setup_ = setup_.copyWith({.thermal = setup_.thermal.copyWith({.show = std::move(switches)})});
  } else {
    setup_ = setup_.copyWith({.regular = setup_.regular.copyWith({.show = std::move(switches)})});
  }
  return true;
}

std::vector<BillCopy> PrintSetupDraft::copies() const {
  return setup_.copies ? *setup_.copies : PrintSetup::defaultCopies();
}

bool PrintSetupDraft::setCopy(std::size_t index, std::optional<bool> on, std::optional<std::string> label) {
  // With no stored list this starts from the defaults, so the first edit of one copy stores them
  // all. A none for `on` or `label` leaves that part as it was.
  std::vector<BillCopy> list = copies();
  if (index >= list.size()) return false;
  if (on) list[index].on = *on;
  if (label) list[index].label = std::move(*label);
  setup_ = setup_.copyWith({.copies = std::move(list)});
  return true;
}

std::vector<std::string> PrintSetupDraft::printedColumns(
    const domain::products::ProductSettings& items, const std::vector<std::optional<std::string>>& fieldNames) const {
  std::vector<int> activeSlots;
  for (const auto& field : items.activeFields()) activeSlots.push_back(field.slot);
  std::vector<std::string> keys;
  for (const printing::TableColumn& column : setup_.tableColumns(items)) {
    // A locked column passes here even when switched off, but the tests below can still leave it
    // out.
    if (!column.on && !printing::TableColumns::locked(column.key, gstShop_)) continue;
    if (const auto slot = customSlot(column.key)) {
      // Slots count from 1 and names from 0, so "field_3" looks at fieldNames[2]; the list may be
      // shorter than that, which counts as unnamed.
      const auto index = static_cast<std::size_t>(*slot - 1);
      const bool named = index < fieldNames.size() && fieldNames[index].has_value();
      if (!named || std::find(activeSlots.begin(), activeSlots.end(), *slot) == activeSlots.end()) continue;
    } else if (const auto setting = printing::TableColumns::needs(column.key); setting && !items.on(*setting)) {
      continue;
    }
    keys.push_back(column.key);
  }
  return keys;
}

}  // namespace tamvio::features::setup
