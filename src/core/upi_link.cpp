/*
 * Builds the payment link from an ordered list of parameters. Bad input is refused first; then
 * each present key and value is form-encoded and appended, so text in a name or note cannot break
 * the query apart.
 */
#include "core/upi_link.h"

#include <array>
#include <utility>

namespace tamvio::core {

namespace {

// A query component, form-encoded: unreserved characters stay, a space is "+",
// every other byte of the UTF-8 text is %XX in upper-case hexadecimal.
std::string formEncoded(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    // Unsigned, so that the shift below gives an index from 0 to 15 for bytes past ASCII too: "é"
    // becomes "%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0x0F];
    }
  }
  return out;
}

// Expects a positive amount, which the caller checks. 1205 gives "12" and 5, joined as "12.05".
std::string rupeesText(std::int64_t paise) {
  const std::int64_t cents = paise % 100;
  return std::to_string(paise / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
}

}  // namespace

std::optional<std::string> upiPayLink(std::int64_t amountPaise, std::string_view payeeName,
                                      std::optional<std::string_view> payeeUpiId, std::optional<std::string_view> note) {
  if (!payeeUpiId || payeeUpiId->empty() || amountPaise < 1) return std::nullopt;
  // Kept in a local because the parameter list holds only a view of it.
  const std::string amount = rupeesText(amountPaise);
  std::array<std::pair<std::string_view, std::optional<std::string_view>>, 5> parameters{{
      {"pa", *payeeUpiId},
      {"pn", payeeName},
      {"am", amount},
      {"cu", "INR"},
      {"tn", note},
  }};
  std::string link = "upi://pay";
  char separator = '?';
  for (const auto& [key, value] : parameters) {
    // An absent note is skipped, while an empty one still adds its bare key, "&tn", without "=".
    if (!value) continue;
    link += separator;
    separator = '&';
    link += formEncoded(key);
    if (!value->empty()) link += '=' + formEncoded(*value);
  }
  return link;
}

}  // namespace tamvio::core
