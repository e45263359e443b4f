#pragma once
// How a printed bill writes an amount of money: with or without paise, with or
// without Indian digit grouping, after a currency sign. One value is made per
// bill from its print switches and used for every amount on the page.
#include <cstdint>
#include <string>

namespace tamvio::domain::printing {

struct PrintMoney {
  bool decimals = true;  // amounts carry paise
  bool grouping = true;  // Indian digit grouping (12,34,567)
  std::string symbol;    // printed before the amount

  // The amount without the currency sign: "12,34,567.89", "-51". Without
  // decimals whole rupees are rounded, half a rupee and more up (in magnitude).
  std::string plain(std::int64_t paise) const;
  // "-" when negative, then the sign, then the magnitude: "-₹51".
  std::string operator()(std::int64_t paise) const;

  friend bool operator==(const PrintMoney&, const PrintMoney&) = default;
};

}  // namespace tamvio::domain::printing
