#pragma once
// The credit-limit line under a party's balance, as the bill page's customer
// block and the party page both show it: what the party owes against its
// limit, marked when the balance has gone past the limit. No Qt.
#include <cstdint>
#include <optional>
#include <string>

namespace tamvio::l10n {
class CommonTexts;
}

namespace tamvio::features {

struct CreditLimitLine {
  std::string text;   // "Owes ₹1,200.00 of ₹5,000.00 limit"
  bool over = false;  // the balance is above the limit

  friend bool operator==(const CreditLimitLine&, const CreditLimitLine&) = default;
};

// None without a limit. The amount owed never reads below zero (an advance
// owes nothing); a balance exactly at the limit is not over it.
std::optional<CreditLimitLine> creditLimitLine(const l10n::CommonTexts& texts, std::int64_t balancePaise,
                                               std::optional<std::int64_t> limitPaise);

}  // namespace tamvio::features
