#pragma once
// The rules of the party form, apart from its widgets: the fields as typed,
// their checks, what a new party is saved with and which columns an edit
// changes. Plain values, no Qt.
#include <cstdint>
#include <optional>
#include <string>

#include "core/json_object.h"
#include "data/local/tables/parties_table.h"
#include "data/repositories/masters_input.h"

namespace tamvio::l10n {
class PartiesTexts;
}

namespace tamvio::features::parties {

// What the form holds, as typed (amounts as text, rupees).
struct PartyFormFields {
  std::string name;
  std::string phone;
  std::string type = "customer";  // "customer", "supplier" or "both"
  std::string gstin;
  std::optional<std::string> stateCode;
  std::string address;
  std::string shippingAddress;
  std::string gstAddress;
  std::string pincode;
  std::string creditLimit;
  std::optional<std::string> priceListId;  // none: the products' own prices
  // Only for a new party: the repository takes the old balance when the party is made.
  std::string opening;
  bool openingWeOwe = false;  // "I owe them" rather than "They owe me"

  friend bool operator==(const PartyFormFields&, const PartyFormFields&) = default;
};

// One text per field that is wrong, none for a field that is right.
struct PartyFormErrors {
  std::optional<std::string> name;
  std::optional<std::string> gstin;
  std::optional<std::string> pincode;
  std::optional<std::string> creditLimit;
  std::optional<std::string> opening;

  bool any() const { return name || gstin || pincode || creditLimit || opening; }
};

// The highest credit limit the form takes: ₹10 crore.
inline constexpr std::int64_t kMostCreditLimitPaise = 10'000'000'00LL * 10;

// A new party's form: the name given (trimmed), a customer.
PartyFormFields newPartyFields(const std::optional<std::string>& name);
// The stored party as the form shows it.
PartyFormFields fieldsOf(const data::local::Party& party);

// The name is needed; the GSTIN is checked against the state chosen; the PIN
// code is six digits; the amounts are rupees (the limit up to ₹10 crore).
PartyFormErrors checkFields(const l10n::PartiesTexts& texts, const PartyFormFields& fields);

// A new party's name, phone and options: only what was typed (blank fields
// are left out), the old balance signed (negative: the shop owes the party).
// Call on fields that passed checkFields.
struct NewParty {
  std::string name;
  std::optional<std::string> phone;
  data::repositories::PartyOptions options;
};
NewParty newPartyOf(const PartyFormFields& fields);

// The columns whose stored value the fields change, by their stored keys; a
// blank field clears its column (null). Empty when nothing changed.
core::JsonObject changedColumns(const PartyFormFields& fields, const data::local::Party& stored);

}  // namespace tamvio::features::parties
