#pragma once
// The dialogs of the taxes page. Each closes with the typed values (or none
// when cancelled) and stores nothing: the page writes after it has closed.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>

#include "data/local/tables/tax_components_table.h"
#include "data/local/tables/tax_rates_table.h"

class QWidget;

namespace tamvio::l10n {
class SettingsSetupTexts;
}

namespace tamvio::features::setup {

// The GSTIN (trimmed, in capitals) and the chosen state code.
QCoro::Task<std::optional<std::pair<std::string, std::string>>> askGstin(
    QWidget* page, const l10n::SettingsSetupTexts& texts, std::optional<std::string> gstin,
    std::optional<std::string> stateCode);

struct NewTaxComponent {
  std::string label;
  std::string kind;
  std::int64_t rateMilliPct = 0;
};
QCoro::Task<std::optional<NewTaxComponent>> askTaxComponent(QWidget* page, const l10n::SettingsSetupTexts& texts);

// The new label, trimmed.
QCoro::Task<std::optional<std::string>> askComponentLabel(QWidget* page, const l10n::SettingsSetupTexts& texts,
                                                          std::string label);

struct TypedTaxGroup {
  std::string label;
  std::vector<std::string> partIds;       // in the list's order
  std::optional<std::string> supplyKind;  // only for a 0 % group
  std::int64_t rateBp = 0;
};
// For a new group `group` is none.
QCoro::Task<std::optional<TypedTaxGroup>> askTaxGroup(QWidget* page, const l10n::SettingsSetupTexts& texts,
                                                      std::vector<data::local::TaxComponent> components,
                                                      std::optional<data::local::TaxRate> group);

}  // namespace tamvio::features::setup
