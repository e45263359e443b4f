/*
 * Turns what the dialog holds into storable charges and judges them, keeping no state between
 * calls. offered() filters the groups for the drop-downs. toStore() has to run before problem(),
 * because problem() tests names and SACs as they stand and counts on the blanks being trimmed.
 */
#include "features/settings/setup/charges_form.h"

#include <algorithm>

#include "core/regex.h"
#include "core/text.h"

namespace tamvio::features::setup {

using domain::billing::AdditionalCharge;

std::vector<data::local::TaxRate> ChargesForm::offered(const std::vector<data::local::TaxRate>& groups) {
  std::vector<data::local::TaxRate> out;
  std::copy_if(groups.begin(), groups.end(), std::back_inserter(out),
               [](const data::local::TaxRate& group) { return group.isActive && group.rateBp > 0; });
  return out;
}

std::vector<AdditionalCharge> ChargesForm::toStore(const domain::billing::AdditionalCharges& working,
                                                   const std::array<std::string, 3>& names,
                                                   const std::array<std::string, 3>& sacs) {
  std::vector<AdditionalCharge> out;
  // Bounded by both sizes, so a shorter working list gives fewer charges instead of an exception
  // from at().
  for (std::size_t at = 0; at < 3 && at < working.list.size(); ++at) {
    AdditionalCharge charge = working.list.at(at);
    charge.name = core::trim(names.at(at));
    std::string sac = core::trim(sacs.at(at));
    charge.sac = sac.empty() ? std::nullopt : std::optional(std::move(sac));
    out.push_back(std::move(charge));
  }
  return out;
}

std::optional<ChargesProblem> ChargesForm::problem(const std::vector<AdditionalCharge>& charges) {
  static const core::Regex sacDigits = core::Regex::whole("[0-9]{4,8}");
  const auto any = [&charges](auto test) { return std::any_of(charges.begin(), charges.end(), test); };
  if (any([](const AdditionalCharge& c) { return c.on && c.name.empty(); })) return ChargesProblem::nameNeeded;
  // A charge without a SAC passes. The whole text must match, so "9965" is fine while "996" and
  // "99 65" are refused.
  if (any([](const AdditionalCharge& c) { return c.sac && !sacDigits.matches(*c.sac); })) return ChargesProblem::badSac;
  if (any([](const AdditionalCharge& c) { return c.on && c.taxed && !c.taxRateId; })) return ChargesProblem::rateNeeded;
  return std::nullopt;
}

}  // namespace tamvio::features::setup
