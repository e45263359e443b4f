/*
 * Reads a shop's own bill fields and the values entered for them, and pairs the two into labelled
 * lines. Both are keyed by slot: parse yields the field definitions, forKind narrows them to one
 * kind of bill, and values yields the entered texts. printed and shown then walk the slots in
 * fixed order and pass each value through display, which formats it by the field's type.
 * Definitions that cannot be used are mostly left out, though some malformed parts raise a type
 * error.
 */
#include "domain/billing/bill_fields.h"

#include <algorithm>
#include <chrono>

#include "core/json_fields.h"
#include "core/money.h"
#include "core/text.h"

namespace tamvio::domain::billing {

namespace {

BillFieldType typeOf(const nlohmann::ordered_json* stored) {
  // A missing, non-text or unknown type falls back to text, so the field itself is kept.
  if (stored == nullptr || !stored->is_string()) return BillFieldType::text;
  return billFieldTypeCodes.findOr(stored->get_ref<const std::string&>(), BillFieldType::text);
}

std::optional<BillField> fieldOf(const nlohmann::ordered_json& stored) {
  if (!stored.is_object()) return std::nullopt;
  const auto* name = core::jsonMember(stored, "name");
  const auto* kinds = core::jsonMember(stored, "kinds");
  // Without a usable name or a "kinds" array there is no field, and the slot is treated as if it
  // were not set up.
  if (name == nullptr || !name->is_string() || core::trim(name->get<std::string>()).empty()) return std::nullopt;
  if (kinds == nullptr || !kinds->is_array()) return std::nullopt;

  BillField field;
  field.name = name->get<std::string>();
  for (const auto& kind : *kinds) {
    // A kind that is not text throws, while an option that is not text is skipped further down.
    if (!kind.is_string()) core::throwJsonTypeError("a kind of a bill field must be text");
    field.kinds.push_back(kind.get<std::string>());
  }
  field.print = core::notStoredFalse(stored, "print");
  field.type = typeOf(core::jsonMember(stored, "type"));
  const auto* options = core::jsonMember(stored, "options");
  if (options != nullptr && !options->is_null()) {
    for (const auto& option : core::requireArray(*options, "options")) {
      if (option.is_string()) field.options.push_back(option.get<std::string>());
    }
  }
  return field;
}

// "yyyy-MM-dd" of a real calendar day as "dd/MM/yyyy".
std::optional<std::string> shownDate(std::string_view value) {
  static const core::Regex iso = core::Regex::whole(R"((\d{4})-(\d{2})-(\d{2}))");
  const auto groups = iso.match(value);
  if (!groups) return std::nullopt;
  const auto number = [](std::string_view digits) { return std::stoi(std::string(digits)); };
  const std::chrono::year_month_day day{std::chrono::year(number(*(*groups)[1])),
                                        std::chrono::month(unsigned(number(*(*groups)[2]))),
                                        std::chrono::day(unsigned(number(*(*groups)[3])))};
  // The constructor of year_month_day accepts any numbers; ok() is what turns away a day such as
  // 2024-02-30.
  if (!day.ok()) return std::nullopt;
  // The matched digits are reused as text, which keeps leading zeros: 2024-03-05 becomes
  // 05/03/2024.
  return std::string(*(*groups)[3]) + "/" + std::string(*(*groups)[2]) + "/" + std::string(*(*groups)[1]);
}

}  // namespace

core::JsonObject BillField::toJson() const {
  core::JsonObject object = core::JsonObject::object();
  object["name"] = name;
  object["kinds"] = kinds;
  object["print"] = print;
  // Text is left unwritten because typeOf reads a missing type as text. Options read for a type
  // other than choice are not written back.
  if (type != BillFieldType::text) object["type"] = billFieldTypeCodes.code(type);
  if (type == BillFieldType::choice) object["options"] = options;
  return object;
}

const std::array<std::string_view, 6>& BillFields::slots() {
  // This order decides the order of the lines in printed and shown, and parse ignores keys outside
  // it.
  static constexpr std::array<std::string_view, 6> all{"1", "2", "3", "4", "5", "6"};
  return all;
}

BillFieldMap BillFields::parse(std::optional<std::string_view> text) {
  BillFieldMap fields;
  const core::JsonObject stored = core::jsonObjectText(text);
  for (std::string_view slot : slots()) {
    const auto* value = core::jsonMember(stored, slot);
    if (value == nullptr) continue;
    if (auto field = fieldOf(*value)) fields.emplace(slot, std::move(*field));
  }
  return fields;
}

BillFieldMap BillFields::forKind(const BillFieldMap& fields, std::string_view kind) {
  BillFieldMap result;
  for (const auto& [slot, field] : fields) {
    // A field with an empty list of kinds belongs to no bill.
    if (std::find(field.kinds.begin(), field.kinds.end(), kind) != field.kinds.end()) result.emplace(slot, field);
  }
  return result;
}

BillFieldValues BillFields::values(std::optional<std::string_view> text) {
  BillFieldValues values;
  const core::JsonObject stored = core::jsonObjectText(text);
  for (const auto& [slot, value] : stored.items()) {
    // Trimming only decides whether the value counts as blank; it is stored with its spaces. Keys
    // are not checked against the slots, but printed and shown look up only those.
    if (value.is_string() && !core::trim(value.get<std::string>()).empty()) values[slot] = value.get<std::string>();
  }
  return values;
}

std::string BillFields::display(const BillField* field, std::string_view value) {
  // shown passes null for a value whose field is no longer defined, and it then appears as
  // entered.
  if (field == nullptr) return std::string(value);
  switch (field->type) {
    case BillFieldType::date:
      return shownDate(value).value_or(std::string(value));
    case BillFieldType::amount: {
      const auto paise = core::Money::parsePaise(value);
      // Text that does not parse as an amount is shown unchanged rather than lost, as with dates
      // above.
      return paise ? core::Money(*paise).format() : std::string(value);
    }
    case BillFieldType::number:
      // typing() lets a number end in a point, so "12." is shown as "12".
      return std::string(!value.empty() && value.back() == '.' ? value.substr(0, value.size() - 1) : value);
    case BillFieldType::text:
    case BillFieldType::choice:
      break;
  }
  return std::string(value);
}

LabelledValues BillFields::printed(const BillFieldMap& fields, const BillFieldValues& values) {
  LabelledValues lines;
  for (std::string_view slot : slots()) {
    const auto field = fields.find(slot);
    const auto value = values.find(slot);
    // The end checks on both iterators must come before their use, as a slot may have a field
    // without a value or the reverse.
    if (field == fields.end() || !field->second.print || value == values.end() || value->second.empty()) continue;
    lines.emplace_back(field->second.name, display(&field->second, value->second));
  }
  return lines;
}

LabelledValues BillFields::shown(const BillFieldMap& fields, const BillFieldValues& values) {
  LabelledValues lines;
  for (std::string_view slot : slots()) {
    const auto value = values.find(slot);
    if (value == values.end() || value->second.empty()) continue;
    const auto field = fields.find(slot);
    if (field == fields.end()) {
      // A value in slot 3 without a field is labelled "#3", so it stays visible. Unlike printed,
      // this method does not look at the print switch.
      lines.emplace_back("#" + std::string(slot), display(nullptr, value->second));
    } else {
      lines.emplace_back(field->second.name, display(&field->second, value->second));
    }
  }
  return lines;
}

const core::Regex& BillFields::typing(BillFieldType type) {
  // Each part is optional so that half-typed text passes: empty, "12" and "12." all match. A full
  // match therefore does not mean the text is a complete number. Amounts stop at two decimals, and
  // every other type gets three.
  static const core::Regex amount = core::Regex::whole(R"(\d{0,12}(\.\d{0,2})?)");
  static const core::Regex other = core::Regex::whole(R"(\d{0,12}(\.\d{0,3})?)");
  return type == BillFieldType::amount ? amount : other;
}

}  // namespace tamvio::domain::billing
