#pragma once
// The additional charges dialog's rules, Qt-free: the tax groups a charge can
// take, the charges a save stores from the boxes and the working copy, and
// the three checks in their order.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/local/tables/tax_rates_table.h"
#include "domain/billing/additional_charges.h"

namespace tamvio::features::setup {

enum class ChargesProblem {
  nameNeeded,  // a ticked charge without a name
  badSac,      // a SAC, ticked or not, that is not 4 to 8 digits
  rateNeeded,  // a ticked charge with GST and no group chosen
};

struct ChargesForm {
  // The groups a taxed charge can take: active, above 0 %, in the given order.
  static std::vector<data::local::TaxRate> offered(const std::vector<data::local::TaxRate>& groups);
  // The three charges as stored: name and SAC trimmed from the boxes (an empty
  // SAC is none), the rest from the working copy.
  static std::vector<domain::billing::AdditionalCharge> toStore(
      const domain::billing::AdditionalCharges& working, const std::array<std::string, 3>& names,
      const std::array<std::string, 3>& sacs);
  // The first problem in the order above, or none.
  static std::optional<ChargesProblem> problem(const std::vector<domain::billing::AdditionalCharge>& charges);
};

}  // namespace tamvio::features::setup
