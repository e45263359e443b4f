#pragma once
// What is odd about the serial numbers typed for a line, against the item's
// numbers in stock: said by the serial number picker as the numbers are
// typed, and asked again by the checks before a bill is saved. Numbers are in
// their normal form (Serials::parse).
#include <string>
#include <vector>

namespace tamvio::l10n {
class BillRulesTexts;
}

namespace tamvio::features::billpage {

// Which way the numbers move: into stock (purchases, returns from customers,
// stock added) or out of it (sales, transfers out, stock removed).
enum class SerialFlow { into, out };

// The warnings of typed numbers against the stock, in typed order; each
// number's in this order: not in stock (out), already in stock (into), a
// 15-digit number whose check digit is wrong.
std::vector<std::string> serialWarnings(const l10n::BillRulesTexts& texts, const std::vector<std::string>& typed,
                                        const std::vector<std::string>& inStock, SerialFlow flow);

}  // namespace tamvio::features::billpage
