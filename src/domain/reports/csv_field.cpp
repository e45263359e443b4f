/*
 * Prepares text for a CSV field in two stages: plain first decides whether an apostrophe is
 * needed, then applies the quoting. The decision combines a first-character test with a
 * hand-written number scan, so signed numbers stay unchanged.
 */
#include "domain/reports/csv_field.h"

namespace tamvio::domain::reports {
namespace {

bool isNumberDigit(char c) { return c >= '0' && c <= '9'; }
bool isNumberBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool CsvField::readsAsNumber(std::string_view text) {
  std::size_t at = 0;
  std::size_t end = text.size();
  while (at < end && isNumberBlank(text[at])) ++at;
  while (end > at && isNumberBlank(text[end - 1])) --end;
  if (at < end && (text[at] == '+' || text[at] == '-')) ++at;
  // These words are matched whole and case-sensitively, after the blanks and sign are removed.
  const std::string_view rest = text.substr(at, end - at);
  if (rest == "Infinity" || rest == "NaN") return true;
  std::size_t digits = 0;
  while (at < end && isNumberDigit(text[at])) ++at, ++digits;
  if (at < end && text[at] == '.') {
    ++at;
    while (at < end && isNumberDigit(text[at])) ++at, ++digits;
  }
  // Digits on either side of the point count, so "5." and ".5" pass but "." and "-" fail.
  if (digits == 0) return false;
  if (at < end && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < end && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t exponent = 0;
    while (at < end && isNumberDigit(text[at])) ++at, ++exponent;
    if (exponent == 0) return false;
  }
  // Leftover characters mean it is not a number: "-5" passes, but "-5+2" stops at the second sign
  // and fails.
  return at == end;
}

bool CsvField::runsAsFormula(std::string_view text) {
  if (text.empty()) return false;
  const char first = text.front();
  const bool formulaStart = first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r';
  return formulaStart && !readsAsNumber(text);
}

std::string CsvField::quoted(std::string_view text) {
  if (text.find_first_of("\",\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CsvField::plain(std::string_view text) {
  if (!runsAsFormula(text)) return quoted(text);
  // The apostrophe goes in before quoting so that it lands inside the quotes: =A1,B1 becomes
  // "'=A1,B1".
  return quoted("'" + std::string(text));
}

}  // namespace tamvio::domain::reports
