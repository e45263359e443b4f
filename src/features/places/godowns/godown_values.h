#pragma once
// What the godown form offers, checks and sends, without its widgets: the
// firm chooser's entries, the errors under the fields, and the values of a
// save (for an existing godown only those that differ from its stored ones).
#include <optional>
#include <string>
#include <vector>

#include "core/json_object.h"
#include "data/local/tables/firms_table.h"
#include "data/local/tables/godowns_table.h"

namespace tamvio::l10n {
class PlacesGodownsTexts;
}

namespace tamvio::features::godowns {

struct FirmChoice {
  std::string id;
  std::string name;
  bool inUse = true;

  friend bool operator==(const FirmChoice&, const FirmChoice&) = default;
};

struct FirmChoices {
  std::vector<FirmChoice> entries;
  std::optional<std::string> shown;  // none only without any entry

  friend bool operator==(const FirmChoices&, const FirmChoices&) = default;
};

// The firms in use, in their order; a godown's own firm that is no longer in
// use comes first, marked, so that the chooser shows the firm a save keeps.
// Shown: the chosen firm when it is an entry, else the first entry.
FirmChoices firmChoices(const std::vector<data::local::Firm>& inUse, const std::vector<data::local::Firm>& all,
                        const std::optional<std::string>& chosen);

struct GodownInput {
  std::string name;
  std::string kind = "godown";  // "godown" or "van"
  std::optional<std::string> firmId;  // none: the first firm in use
  std::string phone;
  std::string email;
  std::string gstin;  // as typed
  std::string pincode;
  std::string address;
  bool active = true;
};

struct GodownErrors {
  std::optional<std::string> name;
  std::optional<std::string> gstin;
  bool any() const { return name || gstin; }
};

// The name is required; a GSTIN of the right form and check character passes
// whatever its state.
GodownErrors checkGodown(const l10n::PlacesGodownsTexts& texts, const GodownInput& input);

// The values of a save: texts trimmed (none when blank), the GSTIN
// upper-cased, firm_id the chosen firm or else the first firm in use,
// is_active for an existing godown only; for an existing godown only what
// differs from it (an empty object when nothing does).
core::JsonObject godownValues(const GodownInput& input, const std::optional<data::local::Godown>& existing,
                              const std::optional<std::string>& firstFirmInUse);

}  // namespace tamvio::features::godowns
