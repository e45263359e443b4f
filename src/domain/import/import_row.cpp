/*
 * Turns the problems found in a sheet row into readable text. A problem's enumerator value indexes
 * a table of member function pointers, and the one found there is called on the catalogue the
 * caller passes in. The list form sends each problem through the single form and joins the
 * results.
 */
#include "domain/import/import_row.h"

#include <array>
#include "l10n/areas/domain_import.h"

namespace tamvio::domain::import {

namespace {

using Text = const std::string& (l10n::DomainImportTexts::*)() const noexcept;

// One catalogue text per problem, in the enumeration's order.
constexpr std::array<Text, 18> problemTexts{
    &l10n::DomainImportTexts::ipNoName,          &l10n::DomainImportTexts::ipNameTwice,
    &l10n::DomainImportTexts::ipBadNumber,       &l10n::DomainImportTexts::ipBadGstin,
    &l10n::DomainImportTexts::ipGstinState,      &l10n::DomainImportTexts::ipUnknownGst,
    &l10n::DomainImportTexts::ipBarcodeTwice,    &l10n::DomainImportTexts::ipBarcodeTaken,
    &l10n::DomainImportTexts::ipBadPhone,        &l10n::DomainImportTexts::ipBadPincode,
    &l10n::DomainImportTexts::ipUnknownState,    &l10n::DomainImportTexts::ipBadRate,
    &l10n::DomainImportTexts::ipUnitWithoutRate, &l10n::DomainImportTexts::ipBadExpiry,
    &l10n::DomainImportTexts::ipSerialTwice,     &l10n::DomainImportTexts::ipStockAndSerials,
    &l10n::DomainImportTexts::ipBatchesAndSerials, &l10n::DomainImportTexts::ipSerialTooLong,
};
// This checks the length only: serialTooLong is 17, so 18 entries are needed. Two swapped entries
// would still compile and show the wrong texts.
static_assert(problemTexts.size() == static_cast<std::size_t>(ImportProblem::serialTooLong) + 1);

}  // namespace

std::string importProblemText(const l10n::DomainImportTexts& texts, ImportProblem problem) {
  // The index is not range-checked, so the problem must be a declared enumerator.
  return (texts.*problemTexts[static_cast<std::size_t>(problem)])();
}

std::string importProblemsText(const l10n::DomainImportTexts& texts, const std::vector<ImportProblem>& problems) {
  std::string out;
  for (ImportProblem problem : problems) {
    // Two problems give "A; B", and an empty list gives "".
    if (!out.empty()) out += "; ";
    out += importProblemText(texts, problem);
  }
  return out;
}

}  // namespace tamvio::domain::import
