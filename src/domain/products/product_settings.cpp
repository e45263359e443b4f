/*
 * Turns stored JSON texts into typed product settings and edited values back into JSON for
 * storage. fromJson fills a default object, blanking or skipping entries of the wrong shape, and
 * the query methods then work on that object. The writing functions are static and take the edited
 * values as arguments, so they leave existing settings alone. A custom field's slot is stored only
 * as its array position, so reading and writing must both preserve positions.
 */
#include "domain/products/product_settings.h"

#include <algorithm>

#include "core/json_fields.h"
#include "core/regex.h"
#include "core/text.h"

namespace tamvio::domain::products {

using Json = nlohmann::ordered_json;

namespace {

bool isBlank(std::string_view text) { return core::trim(text).empty(); }

// A stored list, shared with other computers and versions: absent, or
// anything but an array, gives nothing. Its elements are read by the caller,
// which passes over one of another shape.
Json storedArray(std::optional<std::string_view> text) {
  // Both fallbacks return an empty array, so callers can index or loop without checking for null.
  // Malformed text still throws from parse.
  if (!text) return Json::array();
  Json value = Json::parse(*text);
  return value.is_array() ? value : Json::array();
}

// Uses find because operator[] on a const JSON object requires the key to exist. The boolean test
// must come before get, which throws on another type.
bool exactlyTrue(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}


// Always returns six entries, with slot n at index n - 1. When two fields share a slot the first
// wins, and a field numbered outside 1 to 6 is dropped.
std::vector<CustomField> slotsOf(const std::vector<CustomField>& fields) {
  std::vector<CustomField> slots;
  for (int slot = 1; slot <= static_cast<int>(ProductSettings::slotCount); ++slot) {
    const auto found = std::find_if(fields.begin(), fields.end(), [slot](const CustomField& f) { return f.slot == slot; });
    slots.push_back(found != fields.end() ? *found : CustomField{slot, "", false, false});
  }
  return slots;
}

}  // namespace

bool CustomField::inUse() const { return on && !isBlank(name); }

Json CustomField::toJson() const { return Json{{"name", core::trim(name)}, {"on", on}, {"print", print}}; }

// An absent argument keeps the current value, while an empty name replaces it. The slot and print
// flag carry over.
CustomField CustomField::copyWith(std::optional<std::string> newName, std::optional<bool> newOn) const {
  return CustomField{slot, newName ? std::move(*newName) : name, newOn.value_or(on), print};
}

Json ShopUnit::toJson() const { return Json{{"name", name}, {"short", shortName}}; }

Json UnitConversionRule::toJson() const {
  return Json{{"unit", unit}, {"stock_unit", stockUnit}, {"size_milli", sizeMilli}};
}

ProductSettings ProductSettings::fromJson(std::optional<std::string_view> customFieldsText,
                                          std::optional<std::string_view> switchesText,
                                          std::optional<std::string_view> unitsText,
                                          std::optional<std::string_view> conversionsText,
                                          std::optional<std::int64_t> batchWarningDays) {
  ProductSettings s;
  // A slot keeps its place whatever it holds: one of another shape is blank and off.
  const Json fields = storedArray(customFieldsText);
  for (std::size_t i = 0; i < fields.size() && i < slotCount; ++i) {
    // The conditional makes a temporary copy in either case, and binding it to the reference keeps
    // it alive for the loop body.
    const Json& f = fields[i].is_object() ? fields[i] : Json::object();
    s.customFields_.push_back(CustomField{static_cast<int>(i) + 1, core::textIfAny(f, "name").value_or(""),
                                          exactlyTrue(f, "on"), exactlyTrue(f, "print")});
  }
  s.switches_ = core::jsonObjectText(switchesText);
  for (const Json& u : storedArray(unitsText)) {
    if (!u.is_object()) continue;
    const auto name = core::textIfAny(u, "name");
    const auto shortName = core::textIfAny(u, "short");
    if (name && shortName) s.units_.push_back(ShopUnit{*name, *shortName});
  }
  for (const Json& r : storedArray(conversionsText)) {
    if (!r.is_object()) continue;
    const auto unit = core::textIfAny(r, "unit");
    const auto stockUnit = core::textIfAny(r, "stock_unit");
    const auto size = core::integerIfAny(r, "size_milli");
    if (unit && stockUnit && size) s.conversions_.push_back(UnitConversionRule{*unit, *stockUnit, *size});
  }
  // Only a null falls back to the default; a stored 0 stays 0.
  s.batchWarningDays_ = batchWarningDays.value_or(defaultBatchWarningDays);
  return s;
}

bool ProductSettings::on(std::string_view key) const {
  // The key is copied into a string because a string_view need not end in a null character, which
  // the const char* parameter requires.
  return exactlyTrue(switches_, std::string(key).c_str());  // a value that is not a bool counts as off
}

std::vector<CustomField> ProductSettings::activeFields() const {
  std::vector<CustomField> active;
  // This switch hides the fields without erasing them: customFields() and allSlots() still return
  // them.
  if (!on("custom_fields")) return active;
  std::copy_if(customFields_.begin(), customFields_.end(), std::back_inserter(active),
               [](const CustomField& f) { return f.inUse(); });
  return active;
}

std::vector<CustomField> ProductSettings::allSlots() const { return slotsOf(customFields_); }

ProductSettings ProductSettings::withOff(const std::vector<std::string>& keys) const {
  ProductSettings copy = *this;
  // Assignment adds a key that was missing, so the copy can compare unequal to the original even
  // when on() answers the same for both.
  for (const std::string& key : keys) copy.switches_[key] = false;
  return copy;
}

core::JsonObject ProductSettings::switchesJson(const core::JsonObject& edited) {
  core::JsonObject out = core::JsonObject::object();
  for (std::string_view key : switchKeys) {
    // A key missing from the edits is left out rather than written as false; on() reads both as
    // off.
    if (const auto value = core::boolIfAny(edited, key)) out[std::string(key)] = *value;
  }
  return out;
}

Json ProductSettings::slotsJson(const std::vector<CustomField>& fields) {
  // Blank slots in the middle must stay to hold later positions. With only slots 1 and 4 named,
  // four entries are written, the second and third with empty names.
  std::vector<CustomField> slots = slotsOf(fields);
  while (!slots.empty() && isBlank(slots.back().name)) slots.pop_back();
  Json out = Json::array();
  for (const CustomField& f : slots) out.push_back(f.toJson());
  return out;
}

Json ProductSettings::unitsJson(const std::vector<ShopUnit>& units) {
  Json out = Json::array();
  for (const ShopUnit& u : units) out.push_back(u.toJson());
  return out;
}

Json ProductSettings::conversionsJson(const std::vector<UnitConversionRule>& rules) {
  Json out = Json::array();
  for (const UnitConversionRule& r : rules) out.push_back(r.toJson());
  return out;
}

std::optional<std::int64_t> ProductSettings::batchWarningDaysFrom(std::string_view typed) {
  static const core::Regex wholeNumber = core::Regex::whole(R"(([+-]?)([0-9]+))");
  const std::string trimmed = core::trim(typed);
  const auto groups = wholeNumber.match(trimmed);
  if (!groups) return std::nullopt;
  // Any number of digits: past 365 the value is only clamped.
  std::int64_t value = 0;
  // Capping at 1000 on each step keeps the next product small, so no digit count can overflow, and
  // 1000 is still above the final limit. "99999" runs 9, 99, 999, 1000, 1000 and ends as 365.
  for (char c : *(*groups)[2]) value = std::min<std::int64_t>(value * 10 + (c - '0'), 1000);
  // The sign is applied before the clamp, so "-5" gives 0 rather than nothing.
  if (*(*groups)[1] == "-") value = -value;
  return std::clamp<std::int64_t>(value, 0, 365);
}

}  // namespace tamvio::domain::products
