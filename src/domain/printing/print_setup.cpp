/*
 * Turns a business's stored print settings into typed values and back into JSON. Parsing cuts the
 * object into its page-size, roll, column, copy and bill-name parts, and the two design parts read
 * their own members in the same way. Names outside a part's list of known members travel in its
 * `others` and are put back on writing, so a read followed by a write keeps them. Changes are made
 * on copies, leaving the setup they start from untouched. The finished setup then gives the bill
 * table's columns and the copy labels.
 */
#include "domain/printing/print_setup.h"

#include <algorithm>
#include <cstdio>

#include "core/json_fields.h"
#include "core/regex.h"
#include "core/text.h"
#include "domain/printing/table_columns.h"

namespace tamvio::domain::printing {

namespace {

// A missing member, one that is not a string and an unknown code all end in the fallback. The type
// test has to come before get_ref, which throws on a value of another type.
template <typename E, std::size_t N>
E enumOf(const core::EnumCodes<E, N>& codes, const core::JsonObject& object, std::string_view key, E fallback) {
  const auto* value = core::jsonMember(object, key);
  if (value == nullptr || !value->is_string()) return fallback;
  return codes.findOr(value->get_ref<const std::string&>(), fallback);
}

// The member read as an object; anything else reads as an empty object.
core::JsonObject objectMember(const core::JsonObject& object, std::string_view key) {
  const auto* value = core::jsonMember(object, key);
  return value == nullptr ? core::JsonObject::object() : core::jsonObject(*value);
}

// The shape is checked before stoul, which throws on text that does not start with a number.
// "#1F3A93" loses its first character, parses as 0x1F3A93 and gets the opaque alpha: 0xFF1F3A93.
std::uint32_t colorOf(const core::JsonObject& object) {
  static const core::Regex shape = core::Regex::whole(R"(#[0-9A-Fa-f]{6})");
  const auto* value = core::jsonMember(object, "color");
  if (value == nullptr || !value->is_string() || !shape.matches(value->get_ref<const std::string&>())) {
    return RegularSetup::defaultColor;
  }
  return 0xFF000000u | std::uint32_t(std::stoul(value->get<std::string>().substr(1), nullptr, 16));
}

// The buffer holds exactly "#", six digits and the terminating null. Alpha is masked off first;
// without that, 0xFF1F3A93 would need eight digits and be cut short. Lower-case digits read from
// the text come back in upper case.
std::string colorText(std::uint32_t color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", unsigned(color & 0xFFFFFFu));
  return text;
}

// The members of `object` outside `known`, in their stored order.
core::JsonObject othersOf(const core::JsonObject& object, const std::vector<std::string_view>& known) {
  core::JsonObject others = core::JsonObject::object();
  // For an array, items() would give the indexes as keys, so anything but an object stops here
  // with nothing kept.
  if (!object.is_object()) return others;
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) others[key] = value;
  }
  return others;
}

// After the object's own members, the kept ones it does not already hold.
void putOthers(core::JsonObject& object, const core::JsonObject& others) {
  for (const auto& [key, value] : others.items()) {
    // The object's own value wins over a kept one of the same name.
    if (!object.contains(key)) object[key] = value;
  }
}

// A member that fromJson reads must also be listed here. If "top_note" were missing from the list
// it would land in `others` too, and putOthers would bring a cleared note back on the next write.
const std::vector<std::string_view> regularMembers{"design", "color", "top_space_mm", "show", "top_note"};
const std::vector<std::string_view> thermalMembers{"design", "bold", "extra_lines", "show"};

// No array gives nothing, while an array without one usable element gives an empty list.
// TableColumns::resolve treats both as no choice, but toJson writes the empty list back as [].
std::optional<std::vector<TableColumn>> columnsOf(const core::JsonObject& object) {
  const auto* value = core::jsonMember(object, "columns");
  if (value == nullptr || !value->is_array()) return std::nullopt;
  std::vector<TableColumn> columns;
  for (const auto& element : *value) {
    if (!element.is_object()) continue;  // stored by something else: not a column
    if (auto column = TableColumn::fromJson(element)) columns.push_back(*column);
  }
  return columns;
}

// A copy without a label is kept with an empty one, so it survives a write; copyLabels is what
// leaves it out of printing.
std::optional<std::vector<BillCopy>> copiesOf(const core::JsonObject& object) {
  const auto* value = core::jsonMember(object, "copies");
  if (value == nullptr || !value->is_array()) return std::nullopt;
  std::vector<BillCopy> copies;
  for (const auto& copy : *value) {
    if (!copy.is_object()) continue;  // stored by something else: not a copy
    copies.push_back(BillCopy{core::textIfAny(copy, "label").value_or(""), core::boolIfAny(copy, "on").value_or(false)});
  }
  return copies;
}

}  // namespace

BillFormat billFormatFrom(std::optional<std::string_view> code) {
  return code ? billFormatCodes.findOr(*code, BillFormat::a4) : BillFormat::a4;
}

// The values are matched to the fields by position. `show` and `others` have the same type, so
// swapping those two would still compile and mix switches with unknown members.
RegularSetup RegularSetup::fromJson(const core::JsonObject& object) {
  return RegularSetup{
      enumOf(regularDesignCodes, object, "design", RegularDesign::classic),
      colorOf(object),
      core::integerIfAny(object, "top_space_mm").value_or(0),
      objectMember(object, "show"),
      core::textIfAny(object, "top_note"),
      othersOf(object, regularMembers),
  };
}

core::JsonObject RegularSetup::toJson() const {
  core::JsonObject object = core::JsonObject::object();
  object["design"] = regularDesignCodes.code(design);
  object["color"] = colorText(color);
  object["top_space_mm"] = topSpaceMm;
  object["show"] = show;
  // The note is trimmed only on writing, and a blank one leaves no member at all.
  if (topNote) {
    std::string note = core::trim(*topNote);
    if (!note.empty()) object["top_note"] = std::move(note);
  }
  putOthers(object, others);
  return object;
}

RegularSetup RegularSetup::copyWith(const RegularSetupChange& change) const {
  RegularSetup copy = *this;
  if (change.design) copy.design = *change.design;
  if (change.color) copy.color = *change.color;
  if (change.topSpaceMm) copy.topSpaceMm = *change.topSpaceMm;
  // The switches are replaced as a whole, not merged: to change one, pass the full object with
  // that one altered.
  if (change.show) copy.show = *change.show;
  if (change.topNote) {
    copy.topNote = core::trim(*change.topNote).empty() ? std::nullopt : change.topNote;
  }
  return copy;
}

ThermalSetup ThermalSetup::fromJson(const core::JsonObject& object) {
  return ThermalSetup{
      enumOf(thermalDesignCodes, object, "design", ThermalDesign::standard),
      core::boolIfAny(object, "bold").value_or(true),
      core::integerIfAny(object, "extra_lines").value_or(0),
      objectMember(object, "show"),
      othersOf(object, thermalMembers),
  };
}

core::JsonObject ThermalSetup::toJson() const {
  core::JsonObject object = core::JsonObject::object();
  object["design"] = thermalDesignCodes.code(design);
  object["bold"] = bold;
  object["extra_lines"] = extraLines;
  object["show"] = show;
  putOthers(object, others);
  return object;
}

ThermalSetup ThermalSetup::copyWith(const ThermalSetupChange& change) const {
  ThermalSetup copy = *this;
  if (change.design) copy.design = *change.design;
  if (change.bold) copy.bold = *change.bold;
  if (change.extraLines) copy.extraLines = *change.extraLines;
  if (change.show) copy.show = *change.show;
  return copy;
}

core::JsonObject BillCopy::toJson() const {
  core::JsonObject object = core::JsonObject::object();
  object["on"] = on;
  object["label"] = label;
  return object;
}

// Built on the first call and kept for the whole run, so the reference stays valid.
const std::vector<BillCopy>& PrintSetup::defaultCopies() {
  static const std::vector<BillCopy> copies{
      {"ORIGINAL FOR RECIPIENT", true},
      {"DUPLICATE FOR TRANSPORTER", true},
      {"TRIPLICATE FOR SUPPLIER", false},
  };
  return copies;
}

// The fallbacks in both fromJson methods equal the field defaults in the header, so "{}" gives the
// same setup as no text. Change a default in both places.
PrintSetup PrintSetup::parse(std::optional<std::string_view> text) {
  if (!text || text->empty()) return PrintSetup{};
  const core::JsonObject object = core::jsonObjectText(text);
  return PrintSetup{
      RegularSetup::fromJson(objectMember(object, "regular")),
      ThermalSetup::fromJson(objectMember(object, "thermal")),
      columnsOf(object),
      copiesOf(object),
      enumOf(billNameCodes, object, "bill_name", BillName::firm),
      othersOf(object, ownMembers()),
  };
}

// "columns", "copies" and "bill_name" are not written in every case, so one missing here would
// return from `others` with its old value, for instance after the bill name goes back to firm.
const std::vector<std::string_view>& PrintSetup::ownMembers() {
  static const std::vector<std::string_view> members{"regular", "thermal", "columns", "copies", "bill_name"};
  return members;
}

core::JsonObject PrintSetup::toJson() const {
  core::JsonObject object = core::JsonObject::object();
  object["regular"] = regular.toJson();
  object["thermal"] = thermal.toJson();
  if (columns) {
    auto array = core::JsonObject::array();
    for (const TableColumn& column : *columns) array.push_back(column.toJson());
    object["columns"] = std::move(array);
  }
  if (copies) {
    auto array = core::JsonObject::array();
    for (const BillCopy& copy : *copies) array.push_back(copy.toJson());
    object["copies"] = std::move(array);
  }
  if (billName != BillName::firm) object["bill_name"] = billNameCodes.code(billName);
  putOthers(object, others);
  return object;
}

PrintSetup PrintSetup::copyWith(const PrintSetupChange& change) const {
  PrintSetup copy = *this;
  // This replaces the whole part, its `others` included. Build the new part with the old one's
  // copyWith, or its unknown members are lost.
  if (change.regular) copy.regular = *change.regular;
  if (change.thermal) copy.thermal = *change.thermal;
  if (change.columns) copy.columns = change.columns;
  if (change.copies) copy.copies = change.copies;
  if (change.billName) copy.billName = *change.billName;
  return copy;
}

std::vector<TableColumn> PrintSetup::tableColumns(const products::ProductSettings& items) const {
  return TableColumns::resolve(columns, regular.show, items);
}

// With the default copies, all copies give the original and duplicate labels, as the third is off;
// otherwise only the first remains. Without copy labels there is one unlabelled page set, even
// when all copies are asked for.
std::vector<std::optional<std::string>> PrintSetup::copyLabels(bool allCopies, bool showCopyLabel) const {
  if (!showCopyLabel) return {std::nullopt};
  std::vector<std::optional<std::string>> labels;
  for (const BillCopy& copy : copies ? *copies : defaultCopies()) {
    std::string label = core::trim(copy.label);
    if (copy.on && !label.empty()) labels.emplace_back(std::move(label));
  }
  // With every copy off or blank one label is still given, so the list is never empty and the
  // resize below can only shorten it.
  if (labels.empty()) return {std::string("ORIGINAL FOR RECIPIENT")};
  if (!allCopies) labels.resize(1);
  return labels;
}

}  // namespace tamvio::domain::printing
