#pragma once
// A business's own fields on its bills (up to six, in the slots "1" to "6"):
// the definitions kept in the `bill_fields` column, the values one bill keeps
// in its `custom_fields` column, and how values are typed and shown. Every
// rule walks the slots in order "1" to "6".
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/enum_codes.h"
#include "core/json_object.h"
#include "core/regex.h"

namespace tamvio::domain::billing {

enum class BillFieldType { text, number, amount, date, choice };

// Stored under "type" of a field definition: a stored format, never rename.
inline constexpr core::EnumCodes<BillFieldType, 5> billFieldTypeCodes{{"text", "number", "amount", "date", "choice"}};

struct BillField {
  std::string name;
  std::vector<std::string> kinds;  // document kinds that carry the field
  bool print = true;
  BillFieldType type = BillFieldType::text;
  std::vector<std::string> options;  // the choices of a choice field

  // "type" only when not text, "options" only for a choice field.
  core::JsonObject toJson() const;

  friend bool operator==(const BillField&, const BillField&) = default;
};

// Slot text to field, or to value; ordered by slot.
using BillFieldMap = std::map<std::string, BillField, std::less<>>;
using BillFieldValues = std::map<std::string, std::string, std::less<>>;
using LabelledValues = std::vector<std::pair<std::string, std::string>>;

struct BillFields {
  static const std::array<std::string_view, 6>& slots();

  // The definitions. A slot that is not an object, lacks "name" or "kinds", has
  // a blank or non-text name or non-array kinds holds no field. Raises the JSON
  // parser's error for text that is not JSON, and a type error for "options"
  // that is neither an array nor null or a kind that is not text.
  static BillFieldMap parse(std::optional<std::string_view> text);
  static BillFieldMap forKind(const BillFieldMap& fields, std::string_view kind);
  // Slot to value: text values that are not blank, exactly as stored.
  static BillFieldValues values(std::optional<std::string_view> text);
  // The value as shown: a date as dd/MM/yyyy, an amount as rupees, a number
  // without a trailing point; anything that does not read stays unchanged.
  static std::string display(const BillField* field, std::string_view value);
  // (name, shown value) for the printed fields that have a value.
  static LabelledValues printed(const BillFieldMap& fields, const BillFieldValues& values);
  // (label, shown value) for every value; "#" and the slot for a field since deleted.
  static LabelledValues shown(const BillFieldMap& fields, const BillFieldValues& values);
  // The pattern the whole text of a number or amount box must match as it is typed.
  static const core::Regex& typing(BillFieldType type);
};

}  // namespace tamvio::domain::billing
