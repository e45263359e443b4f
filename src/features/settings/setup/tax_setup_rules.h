#pragma once
// What the taxes page works out before it draws: the display names of
// component kinds and supply kinds, a group's parts and subtitle, the group
// dialog's rate, problem and suggested name, the rate dialog's suggestion,
// the one short message of each known refusal of a tax write, and what the
// page shows as a whole. Qt-free.
#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/tables/business_table.h"
#include "data/local/tables/tax_components_table.h"
#include "data/local/tables/tax_rates_table.h"
#include "data/local/tables/tds_tcs_rates_table.h"
#include "domain/tax/tax_groups.h"

namespace tamvio::l10n {
class SettingsSetupTexts;
}

namespace tamvio::features::setup {

// The component kinds the rate dialog offers, in its order.
const std::vector<std::string>& componentKinds();
// "IGST (other states)" and so on; anything unknown reads as exempt. (Not the
// document kinds' names of the numbering page.)
std::string componentKindName(const l10n::SettingsSetupTexts& texts, std::string_view kind);
// "Nil rated" for none and anything unknown, "Exempt", "Non-GST".
std::string supplyKindName(const l10n::SettingsSetupTexts& texts, const std::optional<std::string>& supplyKind);

// The components a group's stored `parts` names, in its order; unknown ids
// are skipped, a null or unreadable text gives none.
std::vector<data::local::TaxComponent> groupParts(const std::optional<std::string>& partsText,
                                                  const std::vector<data::local::TaxComponent>& components);
// "CGST@9% + SGST@9% · IGST 18% to other states", with " · Switched off" for a group that is off.
std::string groupSubtitle(const l10n::SettingsSetupTexts& texts, const data::local::TaxRate& group,
                          const std::vector<data::local::TaxComponent>& components);

// The group dialog's choice and what follows from it.
struct GroupDraft {
  std::set<std::string> chosen;           // component ids
  std::optional<std::string> supplyKind;  // for a 0 % group: none (nil rated), "exempt", "non_gst"

  // The chosen components in list order (switched-off ones included).
  std::vector<data::local::TaxComponent> parts(const std::vector<data::local::TaxComponent>& components) const;
  std::int64_t rateBp(const std::vector<data::local::TaxComponent>& components) const;
  // Nothing chosen and no supply kind counts as notHalves (not shown, not saveable).
  std::optional<domain::tax::TaxGroupProblem> problem(const std::vector<data::local::TaxComponent>& components) const;
  // Whether the supply-kind choice is offered: a 0 % rate with only 0 % parts.
  bool offersSupplyKind(const std::vector<data::local::TaxComponent>& components) const;
  // "GST 18%"; for 0 %: "GST 0%" without a supply kind, else its name.
  std::string suggestedName(const l10n::SettingsSetupTexts& texts,
                            const std::vector<data::local::TaxComponent>& components) const;
};

// The rate dialog's name suggestion for the kind and the typed percentage;
// none while the percentage does not read.
std::optional<std::string> suggestedRateName(std::string_view kind, std::string_view typedPercent);

// The short message of a refusal the taxes page knows (a rate that exists, a
// rate or group in use, a group's problem, for a group of `groupRateBp`);
// none for any other failure, which the shared error display tells.
std::optional<std::string> taxRefusalText(const l10n::SettingsSetupTexts& texts, const std::exception_ptr& failure,
                                          std::int64_t groupRateBp = 0);

// A row of the rate lists (a TDS or TCS rate, a tax rate, a tax group).
struct TaxListRow {
  std::string id;
  std::string title;
  std::string subtitle;  // empty: no line under the title
  std::string percent;   // "18%"; empty for a group, which shows none
  bool active = true;    // off: dimmed, and the toggle turns it on
  bool operator==(const TaxListRow&) const = default;
};

// TDS or TCS: its switch and, while it is on, its rates.
struct TdsTcsShown {
  std::string kind;  // "tds" or "tcs"
  bool on = false;
  std::vector<TaxListRow> rates;
};

// What the taxes page shows once the business record reads.
struct TaxesShown {
  bool editable = false;
  std::string gstMode;
  bool compositionHint = false;
  bool gstinRow = false;  // a registered business with its GSTIN
  std::string gstinTitle, gstinSubtitle;
  bool hsnOn = false, hsnEnabled = false, hsnLocked = false;  // locked: a regular business, always on
  bool placeOn = false, placeEnabled = false;
  std::vector<TdsTcsShown> tdsTcs;  // TDS, then TCS
  std::vector<TaxListRow> rates;
  std::vector<TaxListRow> groups;
};
TaxesShown taxesShown(const l10n::SettingsSetupTexts& texts, const data::local::BusinessData& business,
                      const std::vector<data::local::TaxComponent>& components,
                      const std::vector<data::local::TaxRate>& groups,
                      const std::vector<data::local::TdsTcsRate>& tdsTcsRates, bool editable);

}  // namespace tamvio::features::setup
