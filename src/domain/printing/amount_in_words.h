#pragma once
// The grand total of a bill in English words, counted the Indian way (crore,
// lakh, thousand, hundred) and ending in "Only": 123456789 paise is "Rupees
// Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven and Eighty Nine
// Paise Only". Always English, whatever the interface language; the sign is
// not spoken.
#include <cstdint>
#include <string>

namespace tamvio::domain::printing {

struct AmountInWords {
  static std::string rupees(std::int64_t paise);
};

}  // namespace tamvio::domain::printing
