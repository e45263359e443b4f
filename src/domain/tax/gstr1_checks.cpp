/*
 * Turns sale lines into a list of filing problems. Each line is tested on its own, and the
 * findings then pass through a set keyed by bill number and problem, so a bill with several lines
 * repeats no problem. The shop's own GSTIN is looked at once, before the lines.
 */
#include "domain/tax/gstr1_checks.h"

#include <array>
#include <cstddef>
#include <set>
#include <string_view>
#include <utility>

#include "core/text.h"
#include "domain/tax/gst_states.h"
#include "domain/tax/gstin.h"

namespace tamvio::domain::tax {
namespace {

// The portal's limit on an invoice number.
constexpr std::size_t maxNumberLength = 16;

// The problems of one line, in the order of the tests.
std::vector<Gstr1Problem> problemsOf(const Gstr1Line& line, const std::optional<std::string>& shopState) {
  std::vector<Gstr1Problem> found;
  if (core::characterCount(line.number) > maxNumberLength) found.push_back(Gstr1Problem::longNumber);
  if (line.gstin && !line.gstin->empty() && !Gstin::isValid(*line.gstin)) found.push_back(Gstr1Problem::badGstin);
  const std::optional<std::string_view> place =
      line.placeOfSupply ? std::optional<std::string_view>(*line.placeOfSupply) : std::nullopt;
  // An absent place finds no state either, so the branch below may dereference placeOfSupply.
  if (GstStates::of(place) == nullptr) {
    found.push_back(Gstr1Problem::badPlace);
  } else if (shopState) {
    const bool interState = *line.placeOfSupply != *shopState;
    // With place 29 and shop 27, a line holding 900 paise of CGST is wrong; with both 27, a line
    // holding IGST is.
    const bool wrongHead = interState ? line.cgstPaise + line.sgstPaise > 0 : line.igstPaise > 0;
    if (wrongHead) found.push_back(Gstr1Problem::wrongTaxHead);
  }
  // A code made of blanks counts as missing, and a line at rate 0 needs none.
  if (line.rateBp > 0 && (!line.hsn || core::trim(*line.hsn).empty())) found.push_back(Gstr1Problem::noHsn);
  return found;
}

}  // namespace

std::vector<Gstr1Issue> Gstr1Checks::run(const std::vector<Gstr1Line>& lines,
                                         const std::optional<std::string>& shopGstin,
                                         const std::optional<std::string>& shopStateCode) {
  std::vector<Gstr1Issue> issues;
  if (!shopGstin || shopGstin->empty()) issues.push_back({Gstr1Problem::noShopGstin, std::nullopt, std::nullopt});
  // A bill is known by its number alone, as on the portal.
  std::set<std::pair<std::string, Gstr1Problem>> seen;
  for (const Gstr1Line& line : lines) {
    for (Gstr1Problem problem : problemsOf(line, shopStateCode)) {
      // The insert fails for a pair already seen, so the first line's date is the one kept.
      if (seen.emplace(line.number, problem).second) issues.push_back({problem, line.number, line.date});
    }
  }
  return issues;
}


}  // namespace tamvio::domain::tax
