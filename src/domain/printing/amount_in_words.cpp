#include "domain/printing/amount_in_words.h"

#include <array>
#include <string_view>
#include <vector>

namespace tamvio::domain::printing {
namespace {

constexpr std::array<std::string_view, 20> ones{
    "",         "One",     "Two",     "Three",     "Four",     "Five",     "Six",
    "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",   "Thirteen",
    "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
constexpr std::array<std::string_view, 10> tens{
    "", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

struct Place {
  std::uint64_t value;
  std::string_view name;
};
// Crores are handled apart: they are counted recursively, the others in two digits.
constexpr std::uint64_t crore = 10000000;
constexpr std::array<Place, 3> places{{{100000, "Lakh"}, {1000, "Thousand"}, {100, "Hundred"}}};

// 0 to 99; empty for 0. No hyphen: 47 is "Forty Seven".
std::string twoDigits(std::uint64_t n) {
  if (n < 20) return std::string(ones[n]);
  std::string words(tens[n / 10]);
  if (n % 10 != 0) {
    words += ' ';
    words += ones[n % 10];
  }
  return words;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

// A whole number above 0. No "and" between the hundreds and the rest.
std::string number(std::uint64_t n) {
  std::vector<std::string> parts;
  if (n >= crore) {
    parts.push_back(number(n / crore) + " Crore");
    n %= crore;
  }
  for (const Place& place : places) {
    if (n >= place.value) {
      parts.push_back(twoDigits(n / place.value) + " " + std::string(place.name));
      n %= place.value;
    }
  }
  if (n > 0) parts.push_back(twoDigits(n));
  return joined(parts);
}

}  // namespace

std::string AmountInWords::rupees(std::int64_t paise) {
  // The magnitude in unsigned arithmetic, so that the most negative amount has one too.
  const std::uint64_t magnitude =
      paise < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
  const std::uint64_t whole = magnitude / 100;
  const std::uint64_t fraction = magnitude % 100;
  std::vector<std::string> parts{"Rupees " + (whole == 0 ? std::string("Zero") : number(whole))};
  if (fraction >= 1) parts.push_back("and " + twoDigits(fraction) + " Paise");
  parts.push_back("Only");
  return joined(parts);
}

}  // namespace tamvio::domain::printing
