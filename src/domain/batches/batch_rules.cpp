#include "domain/batches/batch_rules.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/date_text.h"
#include "core/regex.h"

namespace tamvio::domain::batches {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Maximal runs of ASCII digits and of everything else, in order.
std::vector<std::string_view> runsOf(std::string_view text) {
  std::vector<std::string_view> runs;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= text.size(); ++i) {
    if (i == text.size() || isDigit(text[i]) != isDigit(text[start])) {
      runs.push_back(text.substr(start, i - start));
      start = i;
    }
  }
  return runs;
}

int sign(int value) { return (value > 0) - (value < 0); }

// Two digit runs by their numeric value, of any length (leading zeros do
// not count), so long runs cannot overflow.
int compareNumbers(std::string_view a, std::string_view b) {
  a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
  b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return sign(a.compare(b));
}

}  // namespace

bool BatchRules::before(const BatchStock& a, const BatchStock& b) {
  if (a.expiryOn == b.expiryOn) return naturalCompare(a.number, b.number) < 0;
  if (!a.expiryOn) return false;
  if (!b.expiryOn) return true;
  return *a.expiryOn < *b.expiryOn;
}

std::optional<BatchStock> BatchRules::pick(const std::vector<BatchStock>& batches) {
  if (batches.empty()) return std::nullopt;
  std::vector<BatchStock> inStock;
  std::copy_if(batches.begin(), batches.end(), std::back_inserter(inStock),
               [](const BatchStock& b) { return b.stockMilli > 0; });
  if (!inStock.empty()) return *std::min_element(inStock.begin(), inStock.end(), before);
  // max_element with this order gives the first of equals; the last of a
  // sorted list is the last of equals, so search from the back.
  return *std::min_element(batches.rbegin(), batches.rend(),
                           [](const BatchStock& a, const BatchStock& b) { return before(b, a); });
}

int BatchRules::naturalCompare(std::string_view a, std::string_view b) {
  const auto runsA = runsOf(a), runsB = runsOf(b);
  const std::size_t common = std::min(runsA.size(), runsB.size());
  for (std::size_t i = 0; i < common; ++i) {
    const bool numbers = isDigit(runsA[i].front()) && isDigit(runsB[i].front());
    // UTF-8 byte order is code point order.
    const int result = numbers ? compareNumbers(runsA[i], runsB[i]) : sign(runsA[i].compare(runsB[i]));
    if (result != 0) return result;
  }
  return sign(int(runsA.size()) - int(runsB.size()));
}

std::optional<std::string> BatchRules::expiryFromMonth(std::string_view typed) {
  // Typed text may carry any Unicode white space; digits are ASCII only.
  static const std::string space =
      R"([\s\x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF}]*)";
  static const core::Regex shape = core::Regex::whole(space + "([0-9]{1,2})" + space + "/" + space + "([0-9]{2})" + space);
  const auto groups = shape.match(typed);
  if (!groups) return std::nullopt;
  const int month = std::stoi(std::string(*(*groups)[1]));
  if (month < 1 || month > 12) return std::nullopt;
  const int year = 2000 + std::stoi(std::string(*(*groups)[2]));
  const std::chrono::year_month_day_last last{std::chrono::year(year) / std::chrono::month(unsigned(month)) /
                                              std::chrono::last};
  return core::DateText::of(std::chrono::year_month_day(last));
}

std::string BatchRules::monthYear(std::string_view date) {
  return std::string(date.substr(5, 2)) + "/" + std::string(date.substr(2, 2));
}

bool BatchRules::expired(const std::optional<std::string>& expiry, std::string_view today) {
  return expiry && *expiry < today;
}

bool BatchRules::expiringSoon(const std::optional<std::string>& expiry, std::string_view today,
                              std::int64_t warningDays) {
  if (!expiry || expired(expiry, today)) return false;
  const auto limit = std::chrono::sys_days(core::DateText::parse(today)) + std::chrono::days(warningDays);
  return *expiry <= core::DateText::of(std::chrono::year_month_day(limit));
}

}  // namespace tamvio::domain::batches
