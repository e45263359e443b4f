/*
 * Reads the chosen prefixes and start numbers from the settings text, and settles which prefix a
 * document kind uses. The prefix map keeps two cases apart: a missing kind falls back to its
 * default, while a present but empty prefix means the kind was set to have none. The shared and
 * per-device prefixes and the clash check all build on that one lookup. A new prefix is checked in
 * two separate steps, its shape and then its clash with other kinds; neither calls the other.
 */
#include "domain/billing/transaction_prefixes.h"

#include <algorithm>

#include "core/json_fields.h"
#include "core/regex.h"
#include "core/text.h"

namespace tamvio::domain::billing {

namespace {

constexpr std::int64_t largestStart = 999999;

bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }

// Whether longer is shorter, "-" and one or two capital letters: the prefix
// of another kind's series on a device with that series code.
bool isSeriesOf(std::string_view longer, std::string_view shorter) {
  // Allows only the dash plus one or two letters, and guarantees that the index and substr below
  // stay in range. "INV-B" and "INV-BC" pass against "INV"; "INV-" and "INV-BCD" do not.
  if (longer.size() < shorter.size() + 2 || longer.size() > shorter.size() + 3) return false;
  if (longer.substr(0, shorter.size()) != shorter || longer[shorter.size()] != '-') return false;
  const std::string_view code = longer.substr(shorter.size() + 1);
  return std::all_of(code.begin(), code.end(), isCapital);
}

// Tested in both directions, because either prefix may be the one that looks like the other's
// device series.
bool collide(std::string_view a, std::string_view b) { return a == b || isSeriesOf(a, b) || isSeriesOf(b, a); }

}  // namespace

// The order decides which kind a clash reports when several collide.
const std::vector<TransactionPrefixes::Kind>& TransactionPrefixes::kinds() {
  static const std::vector<Kind> table{
      {"sale", "INV"},     {"credit_note", "CRN"},     {"quotation", "QTN"}, {"sale_order", "SO"},
      {"purchase_order", "PO"}, {"proforma", "PRO"}, {"delivery_challan", "DC"}, {"purchase", "PUR"},
      {"debit_note", "DBN"}, {"payment_in", "RCPT"},   {"payment_out", "PAY"},
  };
  return table;
}

std::string_view TransactionPrefixes::defaultPrefix(std::string_view kind) {
  for (const Kind& k : kinds()) {
    if (k.kind == kind) return k.defaultPrefix;
  }
  return "INV";
}

PrefixMap TransactionPrefixes::parse(std::optional<std::string_view> text) {
  PrefixMap prefixes;
  if (!text) return prefixes;
  const core::JsonObject settings = core::jsonObjectText(text);
  const auto* stored = core::jsonMember(settings, "prefixes");
  if (stored == nullptr || !stored->is_object()) return prefixes;
  for (const auto& [kind, value] : stored->items()) {
    // A null is kept as an empty entry instead of being skipped, which would bring the default
    // back. Neither the kind nor the shape of the prefix is checked here.
    prefixes[kind] = core::optionalText(*stored, kind).value_or("");
  }
  return prefixes;
}

std::string TransactionPrefixes::chosen(std::string_view kind, const PrefixMap& prefixes) {
  const auto found = prefixes.find(kind);
  return found != prefixes.end() ? found->second : std::string(defaultPrefix(kind));
}

std::string TransactionPrefixes::sharedPrefix(std::string_view kind, const PrefixMap& prefixes) {
  std::string prefix = chosen(kind, prefixes);
  // Unlike `chosen`, treats an empty choice as no choice.
  return prefix.empty() ? std::string(defaultPrefix(kind)) : prefix;
}

std::string TransactionPrefixes::seriesPrefix(std::string_view kind, const PrefixMap& prefixes,
                                              std::string_view seriesCode) {
  const std::string prefix = chosen(kind, prefixes);
  // With no prefix the series code stands alone, without a leading dash.
  if (prefix.empty()) return std::string(seriesCode);
  // The first device keeps a chosen prefix bare, so a single-device shop
  // numbers exactly as it chose.
  if (seriesCode == "A" && prefixes.contains(kind)) return prefix;
  // With "AB" chosen for sales, device "A" gets "AB" and device "B" gets "AB-B". With nothing
  // chosen, device "A" gets "INV-A".
  return prefix + "-" + std::string(seriesCode);
}

StartNumbers TransactionPrefixes::startNumbers(std::optional<std::string_view> text) {
  StartNumbers numbers;
  if (!text) return numbers;
  const core::JsonObject settings = core::jsonObjectText(text);
  const auto* stored = core::jsonMember(settings, "start_numbers");
  if (stored == nullptr || !stored->is_object()) return numbers;
  for (const auto& [kind, value] : stored->items()) {
    if (!core::isInteger(value)) continue;
    const auto number = value.get<std::int64_t>();
    // Out-of-range entries are left out of the map, so `startFor` answers 1 for them as it does
    // for missing ones.
    if (number >= 1 && number <= largestStart) numbers[kind] = number;
  }
  return numbers;
}

std::int64_t TransactionPrefixes::startFor(std::string_view kind, std::optional<std::string_view> text) {
  const StartNumbers numbers = startNumbers(text);
  const auto found = numbers.find(kind);
  return found != numbers.end() ? found->second : 1;
}

bool TransactionPrefixes::valid(std::string_view prefix) {
  // The outer "?" is what lets the empty prefix through.
  static const core::Regex shape = core::Regex::whole(R"(([A-Z0-9][A-Z0-9-]{0,8})?)");
  return shape.matches(prefix);
}

std::optional<std::string> TransactionPrefixes::clash(std::string_view kind, std::string_view proposed,
                                                      const PrefixMap& prefixes) {
  for (const Kind& other : kinds()) {
    // A kind never clashes with itself, so its present prefix can be proposed again.
    if (other.kind == kind) continue;
    // Kinds without a choice still hold their defaults: "INV" proposed for a quotation clashes
    // with an unset sale.
    if (collide(proposed, chosen(other.kind, prefixes))) return std::string(other.kind);
  }
  return std::nullopt;
}

std::vector<std::string> TransactionPrefixes::suggestions(std::string_view kind, std::string_view businessName,
                                                          std::chrono::year_month_day date) {
  const std::string year = financialYear(date);
  // For a date in May 2024 these are the empty prefix, "2024-25", "FY24-25", the kind's default
  // and the initials. The empty one comes first, so a name that yields no initials is dropped as a
  // duplicate. Clashes with other kinds are not looked at here.
  const std::vector<std::string> candidates{"", year, "FY" + year.substr(2), std::string(defaultPrefix(kind)),
                                            initials(businessName)};
  std::vector<std::string> result;
  for (const std::string& candidate : candidates) {
    if (std::find(result.begin(), result.end(), candidate) != result.end()) continue;
    if (valid(candidate)) result.push_back(candidate);
  }
  return result;
}

std::string TransactionPrefixes::initials(std::string_view name) {
  // Collapsing turns every run of (Unicode) white space into one space.
  const std::string words = core::collapseWhiteSpace(core::upperCase(name));
  std::string result;
  std::size_t start = 0;
  while (start <= words.size() && result.size() < 4) {
    // After the last word find returns npos, which min turns into the text's length; start then
    // moves past the end and the loop stops.
    const std::size_t end = std::min(words.find(' ', start), words.size());
    for (std::size_t i = start; i < end; ++i) {
      // Takes the first capital or digit of each word, not strictly its first character, and a
      // word with neither adds nothing: "Shree Ganesh & Sons 24" gives "SGS2".
      if (isCapital(words[i]) || (words[i] >= '0' && words[i] <= '9')) {
        result += words[i];
        break;
      }
    }
    start = end + 1;
  }
  return result;
}

std::string TransactionPrefixes::financialYear(std::chrono::year_month_day date) {
  const int year = int(date.year());
  // 31 March 2025 belongs to "2024-25" and 1 April 2025 to "2025-26".
  const int start = unsigned(date.month()) >= 4 ? year : year - 1;
  // The remainder and the padding zero keep two digits over a century: 1999 gives "1999-00".
  const int next = (start + 1) % 100;
  return std::to_string(start) + "-" + (next < 10 ? "0" : "") + std::to_string(next);
}

}  // namespace tamvio::domain::billing
