#include "domain/products/product_settings.h"

#include <algorithm>
#include <limits>

#include "core/regex.h"
#include "core/text.h"

namespace tamvio::domain::products {

using Json = nlohmann::ordered_json;

namespace {

[[noreturn]] void typeError(const std::string& what, const Json& context) {
  throw Json::type_error::create(302, what, &context);
}

bool isBlank(std::string_view text) { return core::trim(text).empty(); }

// A stored list: absent gives nothing; otherwise it must be an array of objects.
Json objectArray(std::optional<std::string_view> text, const char* what) {
  if (!text) return Json::array();
  Json value = Json::parse(*text);
  if (!value.is_array()) typeError(std::string(what) + " must be an array of objects", value);
  for (const Json& element : value) {
    if (!element.is_object()) typeError(std::string(what) + " must be an array of objects", element);
  }
  return value;
}

// A member that must be text.
std::string text(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) typeError(std::string(key) + " must be text", object);
  return found->get<std::string>();
}

bool exactlyTrue(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

std::int64_t integer(const Json& object, const char* key) {
  const auto found = object.find(key);
  const bool fits = found != object.end() &&
                    (found->is_number_integer() &&
                     (!found->is_number_unsigned() ||
                      found->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max())));
  if (!fits) typeError(std::string(key) + " must be an integer", object);
  return found->get<std::int64_t>();
}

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
  const Json fields = objectArray(customFieldsText, "item_custom_fields");
  for (std::size_t i = 0; i < fields.size() && i < slotCount; ++i) {
    const Json& f = fields[i];
    std::string name;
    if (const auto found = f.find("name"); found != f.end() && !found->is_null()) {
      if (!found->is_string()) typeError("name must be text or null", f);
      name = found->get<std::string>();
    }
    s.customFields_.push_back(CustomField{static_cast<int>(i) + 1, std::move(name), exactlyTrue(f, "on"),
                                          exactlyTrue(f, "print")});
  }
  s.switches_ = core::jsonObjectText(switchesText);
  for (const Json& u : objectArray(unitsText, "custom_units")) {
    s.units_.push_back(ShopUnit{text(u, "name"), text(u, "short")});
  }
  for (const Json& r : objectArray(conversionsText, "unit_conversions")) {
    s.conversions_.push_back(UnitConversionRule{text(r, "unit"), text(r, "stock_unit"), integer(r, "size_milli")});
  }
  s.batchWarningDays_ = batchWarningDays.value_or(defaultBatchWarningDays);
  return s;
}

bool ProductSettings::on(std::string_view key) const {
  const auto found = switches_.find(key);
  if (found == switches_.end()) return false;
  return found->get<bool>();  // a stored value that is not a boolean throws type_error
}

std::vector<CustomField> ProductSettings::activeFields() const {
  std::vector<CustomField> active;
  if (!on("custom_fields")) return active;
  std::copy_if(customFields_.begin(), customFields_.end(), std::back_inserter(active),
               [](const CustomField& f) { return f.inUse(); });
  return active;
}

std::vector<CustomField> ProductSettings::allSlots() const { return slotsOf(customFields_); }

ProductSettings ProductSettings::withOff(const std::vector<std::string>& keys) const {
  ProductSettings copy = *this;
  for (const std::string& key : keys) copy.switches_[key] = false;
  return copy;
}

core::JsonObject ProductSettings::switchesJson(const core::JsonObject& edited) {
  core::JsonObject out = core::JsonObject::object();
  for (std::string_view key : switchKeys) {
    const auto found = edited.find(key);
    if (found != edited.end()) out[std::string(key)] = found->get<bool>();
  }
  return out;
}

Json ProductSettings::slotsJson(const std::vector<CustomField>& fields) {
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
  for (char c : *(*groups)[2]) value = std::min<std::int64_t>(value * 10 + (c - '0'), 1000);
  if (*(*groups)[1] == "-") value = -value;
  return std::clamp<std::int64_t>(value, 0, 365);
}

}  // namespace tamvio::domain::products
