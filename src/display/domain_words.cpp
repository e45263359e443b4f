/*
 * Turns codes from the domain rules into sentences of the given catalogue, and a product's units
 * into one line. Import and GSTR-1 problems are looked up in tables of member function pointers,
 * indexed by the enumerator's value, while tax group and unit problems go through switches. The
 * tables therefore depend on the order of enumerators declared elsewhere, and the two must change
 * together.
 */
#include "display/domain_words.h"

#include <array>

#include "core/quantity.h"
#include "l10n/areas/display.h"

namespace tamvio::display {

namespace {

using domain::import::ImportProblem;
using domain::tax::Gstr1Problem;
using domain::tax::TaxGroupProblem;

using Words = const std::string& (l10n::DisplayTexts::*)() const noexcept;

// One catalogue text per import problem, in the enumeration's order.
constexpr std::array<Words, 18> problemTexts{
    &l10n::DisplayTexts::ipNoName,          &l10n::DisplayTexts::ipNameTwice,
    &l10n::DisplayTexts::ipBadNumber,       &l10n::DisplayTexts::ipBadGstin,
    &l10n::DisplayTexts::ipGstinState,      &l10n::DisplayTexts::ipUnknownGst,
    &l10n::DisplayTexts::ipBarcodeTwice,    &l10n::DisplayTexts::ipBarcodeTaken,
    &l10n::DisplayTexts::ipBadPhone,        &l10n::DisplayTexts::ipBadPincode,
    &l10n::DisplayTexts::ipUnknownState,    &l10n::DisplayTexts::ipBadRate,
    &l10n::DisplayTexts::ipUnitWithoutRate, &l10n::DisplayTexts::ipBadExpiry,
    &l10n::DisplayTexts::ipSerialTwice,     &l10n::DisplayTexts::ipStockAndSerials,
    &l10n::DisplayTexts::ipBatchesAndSerials, &l10n::DisplayTexts::ipSerialTooLong,
};
// Checks the number of entries, not their order: swapping two enumerators still compiles but swaps
// their texts. An enumerator added after serialTooLong must take its place in this assertion.
static_assert(problemTexts.size() == static_cast<std::size_t>(ImportProblem::serialTooLong) + 1);

}  // namespace

// The problem's numeric value picks the entry and the index is not range-checked, so a new problem
// needs its text at the matching position.
std::string gstr1ProblemText(Gstr1Problem problem, const l10n::DisplayTexts& texts) {
  // In the order of Gstr1Problem.
  static constexpr std::array<Words, 6> textOf{
      &l10n::DisplayTexts::gstIssueNoShopGstin, &l10n::DisplayTexts::gstIssueBadGstin,
      &l10n::DisplayTexts::gstIssueNoHsn,       &l10n::DisplayTexts::gstIssueBadPlace,
      &l10n::DisplayTexts::gstIssueWrongTax,    &l10n::DisplayTexts::gstIssueLongNumber};
  return (texts.*textOf[static_cast<std::size_t>(problem)])();
}

// Only noIgst uses the rate. It is multiplied by ten before formatting, so a group of 18%, 1800
// basis points, is passed on as 18000, in thousandths of a percent.
std::string taxGroupProblemText(const l10n::DisplayTexts& texts, TaxGroupProblem problem,
                                std::int64_t groupRateBp) {
  switch (problem) {
    case TaxGroupProblem::zeroOnly: return texts.tgProblemZeroOnly();
    case TaxGroupProblem::notHalves: return texts.tgProblemHalves();
    case TaxGroupProblem::uneven: return texts.tgProblemUneven();
    case TaxGroupProblem::sum: return texts.tgProblemSum();
    case TaxGroupProblem::noIgst: return texts.tgProblemNoIgst(domain::tax::TaxGroups::percent(groupRateBp * 10));
  }
  return texts.somethingWrong();
}

std::string importProblemText(const l10n::DisplayTexts& texts, ImportProblem problem) {
  return (texts.*problemTexts[static_cast<std::size_t>(problem)])();
}

// Keeps the order and any duplicates of the list; an empty list gives an empty string. The
// separator goes in only once something has been written, so none leads or trails.
std::string importProblemsText(const l10n::DisplayTexts& texts, const std::vector<ImportProblem>& problems) {
  std::string out;
  for (ImportProblem problem : problems) {
    if (!out.empty()) out += "; ";
    out += importProblemText(texts, problem);
  }
  return out;
}

std::optional<std::string> unitProblemText(const l10n::DisplayTexts& texts,
                                           std::optional<domain::units::UnitProblem> problem) {
  if (!problem) return std::nullopt;
  switch (*problem) {
    case domain::units::UnitProblem::required:
      return texts.required();
    case domain::units::UnitProblem::taken:
      return texts.unitTaken();
    case domain::units::UnitProblem::invalidQuantity:
      return texts.invalidQuantity();
  }
  return std::nullopt;
}

// Each level is stated in terms of the one above it: the second unit by baseRate per base unit,
// the third by secondaryRate per second unit. The optional fields are dereferenced on the word of
// secondaryInUse() and hasGranular(), so these must be true only when the fields used under them
// are set.
std::string unitsSummary(const domain::units::ProductUnits& units, const l10n::DisplayTexts& texts) {
  std::string line = units.base;
  if (units.secondaryInUse()) {
    line += " · " + texts.secondUnitSummary(units.base, core::Quantity::format(*units.baseRate), *units.secondary);
  }
  if (units.hasGranular()) {
    line += " · " + texts.secondUnitSummary(*units.secondary, core::Quantity::format(*units.secondaryRate),
                                         *units.granular);
  }
  return line;
}

}  // namespace tamvio::display
