#pragma once
// The rules of the bill fields section: which slot a new field takes, the
// options of a choice field as typed, and the texts of a field's card. Qt-free.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Qt's "slots" keyword would eat a member of that name.
#pragma push_macro("slots")
#undef slots
#include "domain/billing/bill_fields.h"
#pragma pop_macro("slots")

namespace tamvio::l10n {
class SettingsSetupTexts;
}

namespace tamvio::features::setup {

inline constexpr std::size_t kBillFieldSlots = 6;

// The nine bill kinds a field can apply to, in the dialog's order.
const std::vector<std::string>& billFieldKinds();

// The slot a new field takes: the lowest one without a field under whose
// key no bill still holds a value, so old bills' values ("Doctor's name")
// never show under a new field's name ("Vehicle no."); none when no such
// slot is left.
std::optional<std::string> slotForNewField(const domain::billing::BillFieldMap& fields,
                                           const std::function<bool(std::string_view slot)>& holdsValues);

// "Cash, , Cheque ,Card": split at every comma, trimmed, empty parts dropped.
std::vector<std::string> typedOptions(std::string_view text);
// 1 to 10 options, each at most 30 characters, none twice.
bool optionsOk(const std::vector<std::string>& options);

std::string billFieldTypeName(const l10n::SettingsSetupTexts& texts, domain::billing::BillFieldType type);
// "Text · Sale bill, Price quote · Not printed".
std::string billFieldSubtitle(const l10n::SettingsSetupTexts& texts, const domain::billing::BillField& field);

// One field's card as the section shows it.
struct BillFieldCard {
  std::string slot;  // the card is named "bill-field-" and the slot
  domain::billing::BillFieldType type = domain::billing::BillFieldType::text;
  std::string title;
  std::string subtitle;
  bool operator==(const BillFieldCard&) const = default;
};
// What the section shows: a card per field in slot order, the edit buttons
// for a person who may edit, and the add button while a slot is free.
struct BillFieldsView {
  std::vector<BillFieldCard> cards;
  bool editable = false;
  bool offersAdd = false;
};
BillFieldsView billFieldsView(const l10n::SettingsSetupTexts& texts, const domain::billing::BillFieldMap& fields,
                              bool mayEdit);

}  // namespace tamvio::features::setup
