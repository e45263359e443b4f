#include "domain/import/import_row.h"

#include <array>

namespace tamvio::domain::import {

namespace {

using Text = const std::string& (l10n::AppLocalizations::*)() const noexcept;

// One catalogue text per problem, in the enumeration's order.
constexpr std::array<Text, 18> problemTexts{
    &l10n::AppLocalizations::ipNoName,          &l10n::AppLocalizations::ipNameTwice,
    &l10n::AppLocalizations::ipBadNumber,       &l10n::AppLocalizations::ipBadGstin,
    &l10n::AppLocalizations::ipGstinState,      &l10n::AppLocalizations::ipUnknownGst,
    &l10n::AppLocalizations::ipBarcodeTwice,    &l10n::AppLocalizations::ipBarcodeTaken,
    &l10n::AppLocalizations::ipBadPhone,        &l10n::AppLocalizations::ipBadPincode,
    &l10n::AppLocalizations::ipUnknownState,    &l10n::AppLocalizations::ipBadRate,
    &l10n::AppLocalizations::ipUnitWithoutRate, &l10n::AppLocalizations::ipBadExpiry,
    &l10n::AppLocalizations::ipSerialTwice,     &l10n::AppLocalizations::ipStockAndSerials,
    &l10n::AppLocalizations::ipBatchesAndSerials, &l10n::AppLocalizations::ipSerialTooLong,
};
static_assert(problemTexts.size() == static_cast<std::size_t>(ImportProblem::serialTooLong) + 1);

}  // namespace

std::string importProblemText(const l10n::AppLocalizations& texts, ImportProblem problem) {
  return (texts.*problemTexts[static_cast<std::size_t>(problem)])();
}

std::string importProblemsText(const l10n::AppLocalizations& texts, const std::vector<ImportProblem>& problems) {
  std::string out;
  for (ImportProblem problem : problems) {
    if (!out.empty()) out += "; ";
    out += importProblemText(texts, problem);
  }
  return out;
}

}  // namespace tamvio::domain::import
