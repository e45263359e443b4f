/*
 * Decides which slot a new bill field may take, checks the typed options of a choice field, and
 * builds the texts and cards that the bill fields section draws. Stored data comes in as
 * arguments, and the question whether bills still hold values is asked through a callback.
 * billFieldsView puts the other text functions together into one value for each redraw.
 */
#include "features/settings/setup/bill_field_rules.h"

#include <algorithm>
#include <set>

#include "core/text.h"
#include "features/settings/setup/numbering_draft.h"
#include "l10n/areas/settings_setup.h"

namespace tamvio::features::setup {

using domain::billing::BillFields;
using domain::billing::BillFieldType;

const std::vector<std::string>& billFieldKinds() {
  static const std::vector<std::string> kinds{"sale",     "credit_note",      "quotation", "sale_order", "purchase_order",
                                              "proforma", "delivery_challan", "purchase",  "debit_note"};
  return kinds;
}

std::optional<std::string> slotForNewField(const domain::billing::BillFieldMap& fields,
                                           const std::function<bool(std::string_view slot)>& holdsValues) {
#pragma push_macro("slots")
#undef slots
  const auto& all = BillFields::slots();
#pragma pop_macro("slots")
  for (std::string_view slot : all) {
    if (fields.find(slot) != fields.end()) continue;
    // Asked only for slots without a field, and the search ends at the first one that is clear. A
    // removed field whose values remain on bills therefore keeps its slot taken.
    if (!holdsValues(slot)) return std::string(slot);
  }
  return std::nullopt;
}

std::vector<std::string> typedOptions(std::string_view text) {
  std::vector<std::string> options;
  std::size_t start = 0;
  // The last pass may start at text.size(), where substr still gives an empty part. "a,b" has size
  // 3: start 0 finds the comma at 1 and gives "a", start 2 finds none, so 3 is used and gives "b",
  // and start 4 ends the loop.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string part = core::trim(text.substr(start, comma - start));
    if (!part.empty()) options.push_back(std::move(part));
    start = comma + 1;
  }
  return options;
}

bool optionsOk(const std::vector<std::string>& options) {
  if (options.empty() || options.size() > 10) return false;
  std::set<std::string> seen;
  for (const std::string& option : options) {
    // The set compares exactly, so "Cash" and "cash" count as two options.
    if (core::characterCount(option) > 30 || !seen.insert(option).second) return false;
  }
  return true;
}

std::string billFieldTypeName(const l10n::SettingsSetupTexts& texts, BillFieldType type) {
  switch (type) {
    case BillFieldType::text: return texts.bfTypeText();
    case BillFieldType::number: return texts.bfTypeNumber();
    case BillFieldType::amount: return texts.bfTypeAmount();
    case BillFieldType::date: return texts.date();
    case BillFieldType::choice: return texts.bfTypeChoice();
  }
  return texts.bfTypeText();
}

std::string billFieldSubtitle(const l10n::SettingsSetupTexts& texts, const domain::billing::BillField& field) {
  std::vector<std::string> kinds;
  for (const std::string& kind : field.kinds) kinds.push_back(documentKindName(texts, kind));
  std::vector<std::string> pieces{billFieldTypeName(texts, field.type)};
  if (!kinds.empty()) pieces.push_back(core::join(kinds, ", "));
  if (!field.print) pieces.push_back(texts.bfNotPrinted());
  return core::join(pieces, " · ");
}

BillFieldsView billFieldsView(const l10n::SettingsSetupTexts& texts, const domain::billing::BillFieldMap& fields,
                              bool mayEdit) {
  BillFieldsView view;
  view.editable = mayEdit;
  // This counts fields only. A slot still blocked by old bill values is found later, when
  // slotForNewField runs on the click.
  view.offersAdd = mayEdit && fields.size() < kBillFieldSlots;
  for (const auto& [slot, field] : fields) {
    view.cards.push_back({std::string(slot), field.type, field.name, billFieldSubtitle(texts, field)});
  }
  return view;
}

}  // namespace tamvio::features::setup
