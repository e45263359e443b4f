#pragma once
// Serial numbers of goods tracked piece by piece. A serial number is a text
// without white space, in upper case. An IMEI is a serial of exactly 15 ASCII
// digits whose last digit is the Luhn check digit of the first 14.
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::domain::serials {

struct Serials {
  // The serials of a typed text, in typed order: pieces between runs of line
  // feeds, commas and semicolons, each normalised; empty pieces dropped.
  // Repeats stay: the callers report them.
  static std::vector<std::string> parse(std::string_view typed);
  // The text with all (Unicode) white space removed, in upper case.
  static std::string normalize(std::string_view text);
  // 15 digits with a valid check digit.
  static bool isImei(std::string_view text);
  // 15 digits whose check digit is wrong; any other text is not a bad IMEI.
  static bool badImei(std::string_view text);
};

}  // namespace tamvio::domain::serials
