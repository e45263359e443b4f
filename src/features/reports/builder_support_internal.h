#pragma once
// What the report builders share: the common labels of payment modes,
// document types and expense categories, the composed labels the reports
// write ("Money in: Cash", "Customer returns (2)"), and the floating-point
// figures rounded half away from zero to the report's unit. For the builders
// only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/repositories/business_position.h"
#include "domain/reports/report_doc.h"
#include "features/reports/expense_categories.h"
#include "l10n/text_areas.h"

namespace tamvio::features::reports::builders {

using namespace domain::reports;
using l10n::ReportsTexts;

// "UPI" for "upi", "Bank" for "bank", "Cash" for any other mode.
std::string modeName(const ReportsTexts& texts, std::string_view mode);

// A bill's kind among a party's or a day's bills: "Supplier bill", "Customer
// return", "Return to supplier", and "Sale" for every other stored type.
std::string billKindLabel(const ReportsTexts& texts, std::string_view type);
// The account's name, else "Cash in hand" or "Bank / UPI" by kind, then " ••"
// and the last four digits when known.
std::string accountLabel(const ReportsTexts& texts, const data::repositories::MoneyAccountBalance& account);

// "label: part".
std::string labelled(std::string_view label, std::string_view part);
// "label (part)".
std::string bracketed(std::string_view label, std::string_view part);

// The value rounded to a whole number, an exact half away from zero.
std::int64_t roundHalfAway(double value);
// part × 10000 / whole in hundredths of a percent, worked in floating point
// and rounded half away from zero; none when the whole is 0.
std::optional<std::int64_t> percentBp(std::int64_t part, std::int64_t whole);
// quantity × unit cost / 1000 in floating point, rounded to whole paise.
std::int64_t valueOf(std::int64_t qtyMilli, std::int64_t unitCostPaise);

using CellRow = std::vector<Cell>;

inline TextCell emptyCell() { return TextCell{""}; }

}  // namespace tamvio::features::reports::builders
