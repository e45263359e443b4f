/*
 * Compares the serial numbers typed with those in stock and collects the warning texts, which
 * depend on the direction the numbers move.
 */
#include "features/bill/rules/serial_warnings.h"

#include <unordered_set>

#include "domain/serials/serials.h"
#include "l10n/areas/bill_rules.h"

namespace tamvio::features::billpage {

std::vector<std::string> serialWarnings(const l10n::BillRulesTexts& texts, const std::vector<std::string>& typed,
                                        const std::vector<std::string>& inStock, SerialFlow flow) {
  // Lookups compare exact strings, so both lists must already be in the same normal form; a number
  // typed twice is judged twice.
  const std::unordered_set<std::string> stock(inStock.begin(), inStock.end());
  std::vector<std::string> warnings;
  for (const std::string& number : typed) {
    const bool held = stock.contains(number);
    if (flow == SerialFlow::out && !held) warnings.push_back(texts.serialNotInStock(number));
    if (flow == SerialFlow::into && held) warnings.push_back(texts.serialAlreadyIn(number));
    if (domain::serials::Serials::badImei(number)) warnings.push_back(texts.badImei(number));
  }
  return warnings;
}

}  // namespace tamvio::features::billpage
