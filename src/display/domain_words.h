#pragma once
// The words for what the rules of the books find, in the user's language:
// the problems of a GSTR-1 line, of a tax group and of an imported row, and a
// product's units on one line. The rules give codes; the words live here.
#include <cstdint>
#include <string>
#include <vector>

#include "domain/import/import_row.h"
#include "domain/tax/gstr1_checks.h"
#include "domain/tax/tax_groups.h"
#include <optional>

#include "domain/units/product_units.h"
#include "domain/units/shop_units.h"

namespace tamvio::l10n {
class DisplayTexts;
}

namespace tamvio::display {

std::string gstr1ProblemText(domain::tax::Gstr1Problem problem, const l10n::DisplayTexts& texts);
// The problem of a group of that rate (basis points).
std::string taxGroupProblemText(const l10n::DisplayTexts& texts, domain::tax::TaxGroupProblem problem,
                                std::int64_t groupRateBp);
std::string importProblemText(const l10n::DisplayTexts& texts, domain::import::ImportProblem problem);
// The row's problems, "; " between them.
std::string importProblemsText(const l10n::DisplayTexts& texts,
                               const std::vector<domain::import::ImportProblem>& problems);
// The words of a unit form's problem; none for none.
std::optional<std::string> unitProblemText(const l10n::DisplayTexts& texts,
                                           std::optional<domain::units::UnitProblem> problem);
// "box · 1 box = 10 strip · 1 strip = 10 tab": each level in use with its rate.
std::string unitsSummary(const domain::units::ProductUnits& units, const l10n::DisplayTexts& texts);

}  // namespace tamvio::display
