/*
 * Turns the text of one sheet cell into the exact value an import row keeps: scaled integers for
 * money, quantities and tax rates, and checked forms for dates, phones and states. Numbers stay
 * decimal digits throughout, from decimalOf through scaled to roundedWithin, so no binary floating
 * point can shift a rounding. A blank cell gives nullopt, while an unreadable number, yes/no or
 * expiry throws core::FormatError; phone and stateCode give nullopt for both cases.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>

#include "core/domain_error.h"
#include "core/regex.h"
#include "core/text.h"
#include "domain/batches/batch_rules.h"
#include "domain/import/import_rules.h"
#include "domain/tax/gst_states.h"

namespace tamvio::domain::import {

namespace {

// Unicode white space, spelt out: PCRE2's \s is ASCII only.
constexpr std::string_view space =
    R"([\s\x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF}])";

// Joins the pieces so that the white space class can be spliced into longer patterns.
std::string pattern(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view piece : pieces) out += piece;
  return out;
}

// A decimal number as its digits and a power of ten: value = digits x 10^exponent,
// the digits without leading or trailing zeros (none at all for zero).
struct Decimal {
  bool negative = false;
  std::string digits;
  std::int64_t exponent = 0;
};

// An optional sign, digits with an optional point, an optional exponent: the
// forms a spreadsheet writes for a finite number.
std::optional<Decimal> decimalOf(std::string_view text) {
  // Each part is optional, so "5." and ".5" both match, but so do "-" and "e5"; the check for at
  // least one digit below turns those away.
  static const core::Regex number = core::Regex::whole(R"(([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?)([0-9]+))?)");
  const auto groups = number.match(text);
  if (!groups) return std::nullopt;
  const std::string_view whole = (*groups)[2].value_or("");
  const std::string_view fraction = (*groups)[3].value_or("");
  if (whole.empty() && fraction.empty()) return std::nullopt;
  Decimal d;
  d.negative = (*groups)[1] == "-";
  std::int64_t exponent = 0;
  for (char c : (*groups)[5].value_or("")) {
    exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000);  // far beyond any limit below
  }
  if ((*groups)[4] == "-") exponent = -exponent;
  std::string digits = std::string(whole) + std::string(fraction);
  // Trace for "12.50": digits 1250 with exponent -2, then the one trailing zero is dropped and the
  // exponent raised, leaving 125 x 10^-1.
  exponent -= static_cast<std::int64_t>(fraction.size());
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return d;  // zero
  const std::size_t last = digits.find_last_not_of('0');
  exponent += static_cast<std::int64_t>(digits.size() - 1 - last);
  d.digits = digits.substr(first, last - first + 1);
  d.exponent = exponent;
  return d;
}

// |value| x 10^scale split into its whole part and what is cut off.
struct Scaled {
  bool tooLarge = false;
  std::int64_t whole = 0;
  bool cut = false;       // a non-zero fraction was cut off
  bool halfOrMore = false;  // and it was at least one half
};

// Example: 12.345 at scale 2 has digits 12345 and e = -1, so whole is 1234 and the cut digit 5
// sets halfOrMore.
Scaled scaled(const Decimal& d, int scale) {
  Scaled out;
  if (d.digits.empty()) return out;
  const auto length = static_cast<std::int64_t>(d.digits.size());
  const std::int64_t e = d.exponent + scale;
  std::string_view wholeDigits = d.digits;
  std::string zeros;
  if (e >= 0) {
    // Eighteen digits always fit in 64 bits. Testing before the zeros are built also keeps an
    // input like 1e999999 from allocating a huge string.
    if (length + e > 18) return {true};
    zeros.assign(static_cast<std::size_t>(e), '0');
  } else {
    const std::int64_t cut = -e;
    out.cut = true;  // the last digit is never zero
    if (cut < length) {
      wholeDigits = std::string_view(d.digits).substr(0, static_cast<std::size_t>(length - cut));
      // The first cut digit alone decides the half, whatever follows it.
      out.halfOrMore = d.digits[static_cast<std::size_t>(length - cut)] >= '5';
    } else {
      wholeDigits = {};
      // With more places cut than there are digits, a zero follows the point, as in 0.05, so the
      // value is below one half.
      out.halfOrMore = cut == length && d.digits[0] >= '5';
    }
    if (wholeDigits.size() > 18) return {true};
  }
  for (char c : wholeDigits) out.whole = out.whole * 10 + (c - '0');
  for (std::size_t i = 0; i < zeros.size(); ++i) out.whole *= 10;
  return out;
}

// value x 10^scale rounded halves away from zero; a format error when the
// value is beyond `limit` (itself scaled by 10^scale).
std::int64_t roundedWithin(const Decimal& d, int scale, std::int64_t limit) {
  const Scaled s = scaled(d, scale);
  // The exact value is tested, not the rounded one: against a limit of 10000, 10000.1 is refused
  // although it would round to 10000. The limit applies to the magnitude, so negative values have
  // the same bound.
  if (s.tooLarge || s.whole > limit || (s.whole == limit && s.cut)) throw core::FormatError("number out of range");
  const std::int64_t magnitude = s.whole + (s.halfOrMore ? 1 : 0);
  return d.negative ? -magnitude : magnitude;
}

Decimal requireDecimal(std::string_view text) {
  std::optional<Decimal> d = decimalOf(text);
  if (!d) throw core::FormatError("not a number");
  return *d;
}

std::string digitsOnly(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c >= '0' && c <= '9') out += c;
  }
  return out;
}

// "yyyy-MM-dd" from the date's own calendar fields.
std::string dateText(std::chrono::year_month_day date) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return buffer;
}

// Does not guard against overflow; expiry passes it at most six digits.
int numberOf(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::optional<std::int64_t> ImportRules::paise(std::string_view cell) {
  // The dot after "rs" must go with it: otherwise "Rs.500" would leave ".500" and read as half a
  // rupee.
  static const core::Regex noise(pattern({"₹|rs\\.?|inr|,|", space}), /*caseless=*/true);
  const std::string bare = noise.replaceAll(cell);
  if (bare.empty()) return std::nullopt;
  return roundedWithin(requireDecimal(bare), 2, 100'000'000'000LL * 100);
}

std::optional<std::int64_t> ImportRules::milli(std::string_view cell) {
  // A comma is dropped as grouping, not read as a decimal point: "1,500" is 1500 units, or 1500000
  // thousandths.
  static const core::Regex noise(pattern({",|", space}));
  const std::string bare = noise.replaceAll(cell);
  if (bare.empty()) return std::nullopt;
  return roundedWithin(requireDecimal(bare), 3, 1'000'000'000LL * 1000);
}

std::optional<std::int64_t> ImportRules::gstBp(std::string_view cell) {
  static const core::Regex noise(pattern({"%|gst|", space}), /*caseless=*/true);
  const std::string bare = noise.replaceAll(cell);
  if (bare.empty()) return std::nullopt;
  const Decimal d = requireDecimal(bare);
  if (d.negative && !d.digits.empty()) throw core::FormatError("negative percentage");
  const Scaled whole = scaled(d, 0);
  // A percent cell may arrive as a fraction, so 0.18 is scaled by 10^4 and "18%" by 10^2, both
  // giving 1800. The tooLarge test is needed because an oversized number also leaves whole at 0.
  const bool fraction = !d.digits.empty() && !whole.tooLarge && whole.whole == 0;  // above 0 and below 1
  return roundedWithin(d, fraction ? 4 : 2, 100 * 100);
}

std::optional<bool> ImportRules::yesNo(std::string_view cell) {
  static const core::Regex no = core::Regex::whole("(n|no|false|0|without.*|excl.*|नहीं|nahi|बिना.*)");
  static const core::Regex yes = core::Regex::whole("(y|yes|true|1|with.*|incl.*|हाँ|हां|haan|सहित)");
  const std::string text = core::normalizeNfc(core::lowerCase(core::trim(cell)));
  if (text.empty()) return std::nullopt;
  // The no pattern must be tried first, since "without tax" also matches `with.*` in the yes
  // pattern.
  if (no.matches(text)) return false;
  if (yes.matches(text)) return true;
  throw core::FormatError("not a yes or no");
}

std::optional<std::string> ImportRules::expiry(std::string_view cell) {
  using namespace std::chrono;
  static const core::Regex dayNumber = core::Regex::whole(R"([0-9]+)");
  static const core::Regex monthYear = core::Regex::whole(pattern({"([0-9]{1,2})", space, "*/", space, "*([0-9]{4})"}));
  static const core::Regex dayMonthYear = core::Regex::whole(R"(([0-9]{1,2})[/.-]([0-9]{1,2})[/.-]([0-9]{4}))");
  static const core::Regex iso = core::Regex::whole(R"(([0-9]{4})-([0-9]{2})-([0-9]{2}))");
  const std::string text = core::trim(cell);
  if (text.empty()) return std::nullopt;
  // The length test keeps numberOf within int.
  if (dayNumber.matches(text) && text.size() <= 6) {
    const int days = numberOf(text);
    // Spreadsheet day numbers count from 30 December 1899: 45000 becomes 2023-03-15.
    if (days > 20000 && days < 80000) return dateText(year_month_day(sys_days(1899y / December / 30) + std::chrono::days(days)));
  }
  if (std::optional<std::string> month = batches::BatchRules::expiryFromMonth(text)) return month;
  if (const auto g = monthYear.match(text)) {
    const int month = numberOf(*(*g)[1]);
    if (month >= 1 && month <= 12) {
      // A month stands for its last day, leap years included: 2/2028 gives 2028-02-29.
      return dateText(year_month_day(year(numberOf(*(*g)[2])) / std::chrono::month(unsigned(month)) / last));
    }
  }
  // A day or month that would roll over is refused, also in the ISO form.
  const auto exact = [](int y, int m, int d) {
    return year_month_day(year(y), std::chrono::month(unsigned(m)), day(unsigned(d)));
  };
  if (const auto g = dayMonthYear.match(text)) {
    // The groups come day first, so 03/04/2026 is 3 April; 31/02/2026 fails ok() and ends at the
    // throw.
    const year_month_day date = exact(numberOf(*(*g)[3]), numberOf(*(*g)[2]), numberOf(*(*g)[1]));
    if (date.ok()) return dateText(date);
  } else if (const auto g = iso.match(text)) {
    if (exact(numberOf(*(*g)[1]), numberOf(*(*g)[2]), numberOf(*(*g)[3])).ok()) return text;
  }
  throw core::FormatError("not an expiry date");
}

std::optional<std::string> ImportRules::phone(std::string_view cell) {
  static const core::Regex mobile = core::Regex::whole(R"([6-9][0-9]{9})");
  std::string digits = digitsOnly(cell);
  // The lengths are tested along with the prefixes, so a ten-digit number that itself begins with
  // 91 keeps all its digits.
  if (digits.size() == 12 && digits.starts_with("91")) digits.erase(0, 2);
  if (digits.size() == 11 && digits.starts_with("0")) digits.erase(0, 1);
  if (!mobile.matches(digits)) return std::nullopt;
  return digits;
}

std::optional<std::string> ImportRules::stateCode(std::string_view cell) {
  const std::string text = core::lowerCase(core::trim(cell));
  if (text.empty()) return std::nullopt;
  // A sheet that stores codes as numbers loses the leading zero, so "7" is compared as "07"; names
  // are compared with the unpadded text.
  const std::string padded = text.size() < 2 ? std::string(2 - text.size(), '0') + text : text;
  for (const tax::GstState& state : tax::GstStates::all()) {
    if (state.code == padded || core::lowerCase(state.name) == text) return std::string(state.code);
  }
  return std::nullopt;
}

// Numbers written with +91, with a leading 0 or bare share one key, their last ten digits. Shorter
// numbers stay whole, and text without digits gives an empty key.
std::string ImportRules::phoneKey(std::string_view text) {
  const std::string digits = digitsOnly(text);
  return digits.size() > 10 ? digits.substr(digits.size() - 10) : digits;
}

// Expects the ten digits that phone returns and does not check them; phoneKey of the result gives
// the same ten back.
std::string ImportRules::storedPhone(std::string_view tenDigits) { return "+91" + std::string(tenDigits); }

}  // namespace tamvio::domain::import
