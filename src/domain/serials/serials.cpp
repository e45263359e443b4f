/*
 * Splits typed text into serial numbers, brings each to one form and tests for IMEIs. The IMEI
 * tests expect text already normalised, since a space inside it makes the length wrong.
 */
#include "domain/serials/serials.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "core/text.h"

namespace tamvio::domain::serials {

namespace {

bool fifteenDigits(std::string_view text) {
  return text.size() == 15 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Luhn: from the right, every second digit doubled (less 9 above 9).
bool luhnValid(std::string_view digits) {
  int total = 0;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    int digit = digits[digits.size() - 1 - i] - '0';
    // Position 0 is the check digit and is not doubled. A doubled 7 is 14, less 9 is 5, the same
    // as 1 + 4.
    if (i % 2 == 1) {
      digit *= 2;
      if (digit > 9) digit -= 9;
    }
    total += digit;
  }
  return total % 10 == 0;
}

}  // namespace

std::vector<std::string> Serials::parse(std::string_view typed) {
  std::vector<std::string> serials;
  std::size_t start = 0;
  while (start <= typed.size()) {
    // Splitting comes before normalize, which would remove the line feeds. A space does not
    // separate: "ab 12,,c3" gives "AB12" and "C3". Without a further separator the piece runs to
    // the end, and stop + 1 then ends the loop.
    const std::size_t stop = std::min(typed.find_first_of("\n,;", start), typed.size());
    std::string serial = normalize(typed.substr(start, stop - start));
    if (!serial.empty()) serials.push_back(std::move(serial));
    start = stop + 1;
  }
  return serials;
}

std::string Serials::normalize(std::string_view text) {
  std::string kept;
  core::forEachCodePoint(text, [&](char32_t c, std::size_t start, std::size_t stop) {
    if (!core::isWhiteSpace(c)) kept.append(text.substr(start, stop - start));
  });
  return core::upperCase(kept);
}

bool Serials::isImei(std::string_view text) { return fifteenDigits(text) && luhnValid(text); }

bool Serials::badImei(std::string_view text) { return fifteenDigits(text) && !luhnValid(text); }

}  // namespace tamvio::domain::serials
