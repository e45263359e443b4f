#pragma once
// The rules of the business profile dialog, without widgets: the checks of
// its fields (each gives the message to show, or none), and the columns a
// Save writes: only those whose value differs from the record as it was when
// the dialog opened, so that a change made meanwhile elsewhere is kept. An
// empty field and a column holding none count as equal.
#include <optional>
#include <string>

#include "core/json_object.h"
#include "data/local/tables/business_table.h"
#include "features/common/more_details_rows.h"

namespace tamvio::l10n {
class SettingsTexts;
}

namespace tamvio::features::settings {

// What the dialog's fields hold when Save is pressed (texts as typed).
struct ProfileInput {
  std::string name, billName, tagline, address, pincode, phone, email, upi, terms, bankName, bankAccount, ifsc;
  std::optional<std::string> logo, signature, stateCode;  // pictures as Base64 text
};

ProfileInput profileInputOf(const data::local::BusinessData& business);

struct ProfileErrors {
  std::optional<std::string> name, pincode, email, bankAccount, ifsc;
  bool any() const { return name || pincode || email || bankAccount || ifsc; }
};

// Blank passes for every field but the name; the others are checked trimmed.
ProfileErrors checkProfile(const l10n::SettingsTexts& texts, const ProfileInput& input);

// The changed columns in the fixed order of the record's keys; empty when
// nothing changed. `more_details` only when the rows changed, as their payload
// (none once no row is left).
core::JsonObject profileChanges(const data::local::BusinessData& before, const ProfileInput& input,
                                const setup::MoreDetailsRows& details);

}  // namespace tamvio::features::settings
