/*
 * Formats component rates, adds them up to a group rate and checks that a group's parts fit
 * together. Component rates are in thousandths of a percent and group rates in hundredths, so a
 * factor of 10 stands wherever the two meet.
 */
#include "domain/tax/tax_groups.h"

#include <algorithm>

#include "core/deterministic_id.h"
#include "core/text.h"
#include "domain/tax/percent_text_internal.h"

namespace tamvio::domain::tax {

std::string TaxGroups::percent(std::int64_t milliPct) {
  if (milliPct < 0) return "-" + percent(-milliPct);
  const std::int64_t whole = milliPct / 1000;
  const std::int64_t fraction = milliPct % 1000;
  if (fraction == 0) return std::to_string(whole);
  std::string digits = std::to_string(fraction);
  // Restores the zeros lost in the number's text: 2050 has fraction 50, padded to "050" and
  // trimmed to "05", giving "2.05".
  digits.insert(0, 3 - digits.size(), '0');
  while (digits.back() == '0') digits.pop_back();
  return std::to_string(whole) + "." + digits;
}

std::string TaxGroups::label(std::string_view kind, std::int64_t milliPct) {
  if (kind == "exempt") return "Exempt";
  return core::upperCase(kind) + "@" + percent(milliPct) + "%";
}

std::string TaxGroups::defaultId(std::string_view businessId, std::string_view kind, std::int64_t milliPct) {
  return core::DeterministicId::taxComponent(businessId, kind, std::to_string(milliPct));
}

std::int64_t TaxGroups::rateOf(const std::vector<TaxPart>& parts) {
  std::int64_t sum = 0;
  for (const TaxPart& part : parts) {
    // IGST stands in place of the two halves, so adding it would count the tax twice.
    if (part.kind != "igst" && part.kind != "exempt") sum += part.rateMilliPct;
  }
  // Thousandths become hundredths: 9000 + 9000 = 18000 gives 1800.
  return sum / 10;
}

std::optional<TaxGroupProblem> TaxGroups::problem(std::int64_t groupRateBp, const std::vector<TaxPart>& parts,
                                                  bool activeIgstExists) {
  if (groupRateBp != 0) {
    if (parts.size() != 2) return TaxGroupProblem::notHalves;
    std::string first = parts[0].kind;
    std::string second = parts[1].kind;
    // Puts the kinds in alphabetical order, so the parts may come either way round and "cgst" must
    // be first.
    if (second < first) std::swap(first, second);
    if (first != "cgst" || (second != "sgst" && second != "utgst")) return TaxGroupProblem::notHalves;
    if (parts[0].rateMilliPct != parts[1].rateMilliPct) return TaxGroupProblem::uneven;
    // Compared in thousandths, so no division drops a digit: 1800 x 10 equals 2 x 9000.
    if (groupRateBp * 10 != 2 * parts[0].rateMilliPct) return TaxGroupProblem::sum;
    if (!activeIgstExists) return TaxGroupProblem::noIgst;
    return std::nullopt;
  }
  // An empty list passes as well, since all_of is true for it.
  const bool allZero = std::all_of(parts.begin(), parts.end(), [](const TaxPart& p) { return p.rateMilliPct == 0; });
  if (!allZero) return TaxGroupProblem::zeroOnly;
  return std::nullopt;
}

std::optional<std::int64_t> TaxGroups::parseComponentPercent(std::string_view text) {
  const auto value = internal::typedMilliPercent(text, false);
  // The pattern admits up to 999.999, so the limit of 100 percent is set here: "100" gives 100000
  // and passes, "100.001" does not.
  if (!value || *value > 100000) return std::nullopt;
  return value;
}


}  // namespace tamvio::domain::tax
