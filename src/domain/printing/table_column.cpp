/*
 * Reads, writes and alters one stored column choice. Reading accepts only keys of the catalogue
 * and turns a blank heading into none; writing filters blanks again, since copyWith takes a label
 * unchecked.
 */
#include "domain/printing/table_column.h"

#include "core/json_fields.h"
#include "core/text.h"
#include "domain/printing/table_columns.h"

namespace tamvio::domain::printing {

std::optional<TableColumn> TableColumn::fromJson(const core::JsonObject& object) {
  const auto* key = core::jsonMember(object, "key");
  // The string test must precede get, which throws on other types.
  if (key == nullptr || !key->is_string() || !TableColumns::isKey(key->get<std::string>())) return std::nullopt;
  std::optional<std::string> label = core::textIfAny(object, "label");
  if (label && core::trim(*label).empty()) label.reset();
  return TableColumn{key->get<std::string>(), core::boolIfAny(object, "on").value_or(true), std::move(label)};
}

core::JsonObject TableColumn::toJson() const {
  core::JsonObject object = core::JsonObject::object();
  object["key"] = key;
  object["on"] = on;
  if (label) {
    std::string trimmed = core::trim(*label);
    if (!trimmed.empty()) object["label"] = std::move(trimmed);
  }
  return object;
}

// An absent `newLabel` keeps the old label, so clearing needs its own flag.
TableColumn TableColumn::copyWith(std::optional<bool> newOn, std::optional<std::string> newLabel,
                                  bool clearLabel) const {
  TableColumn copy = *this;
  if (newOn) copy.on = *newOn;
  if (clearLabel) {
    copy.label.reset();
  } else if (newLabel) {
    copy.label = std::move(newLabel);
  }
  return copy;
}

}  // namespace tamvio::domain::printing
