/*
 * Turns typed report cells into text, in one form for the screen and another for the CSV, and lays
 * out a whole ReportDoc as a single CSV string. Both forms pick their text by the kind of the
 * cell; money and percentages differ between them, while numbers, quantities and dates read the
 * same. toCsv takes each cell's CSV form and passes it, like titles, labels, headers and notes,
 * through csvQuote before adding its own commas and line feeds.
 */
#include "domain/reports/report_doc.h"

#include <cstdio>

#include "core/date_text.h"
#include "core/money.h"
#include "core/quantity.h"
#include "domain/reports/csv_field.h"

namespace tamvio::domain::reports {
namespace {

constexpr const char* kMinusSign = "\u2212";

// Inherits the call operators of several lambdas as one overload set, so std::visit picks the
// lambda by the type of the cell. A kind added to Cell::Value without a lambda here fails to
// compile.
template <class... Kinds>
struct OfKind : Kinds... {
  using Kinds::operator()...;
};
template <class... Kinds>
OfKind(Kinds...) -> OfKind<Kinds...>;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string rupees(std::int64_t paise) {
  // Negated as unsigned, because the lowest int64 has no positive counterpart. For -1205 the size
  // is 1205, giving "-12.05"; the padding below keeps 5 paise from reading as ".5".
  const std::uint64_t size = paise < 0 ? 0 - static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
  std::string out = paise < 0 ? "-" : "";
  out += std::to_string(size / 100) + ".";
  const std::uint64_t rest = size % 100;
  if (rest < 10) out += "0";
  out += std::to_string(rest);
  return out;
}

std::string percentCsv(std::int64_t bp) { return rupees(bp); }  // the same two-decimal form

// Twelve or more ASCII digits and nothing else, such as a 15-digit IMEI. A spreadsheet would read
// such a code as a number and could show it in exponent form or lose digits.
bool longDigitCode(std::string_view code) {
  if (code.size() < 12) return false;
  for (char c : code) {
    if (!isDigit(c)) return false;
  }
  return true;
}

void addLine(std::string& out, std::string_view line) {
  out += line;
  out += '\n';
}

}  // namespace

std::string PercentCell::format(std::int64_t bp) {
  // The quotient as a double rounded to one decimal: a hundredth value held
  // just below a half (0.15) goes down. Only quarters (.25, .75) are exact
  // halves in binary; those go away from zero, where printf would go to even.
  const std::int64_t size = bp < 0 ? -bp : bp;
  char text[40];
  // True for sizes ending in 25 or 75. Division drops the last digit and the added one rounds up:
  // 1225 gives 122 + 1 = 123 tenths, shown as "12.3".
  if (size % 50 == 25) {
    const std::int64_t tenths = size / 10 + 1;
    std::snprintf(text, sizeof text, "%lld.%lld", static_cast<long long>(tenths / 10), static_cast<long long>(tenths % 10));
  } else {
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(size) / 100.0);
  }
  return std::string(bp < 0 ? kMinusSign : "") + text + "%";
}

std::string Cell::display() const {
  return std::visit(OfKind{
                        [](const MoneyCell& c) {
                          if (c.paise >= 0) return core::Money(c.paise).format();
                          // The sign is put in front of the formatted positive amount, so it is
                          // U+2212 here and an ASCII hyphen in the CSV, where it must parse as a
                          // number.
                          return std::string(kMinusSign) + core::Money(-c.paise).format();
                        },
                        [](const NumberCell& c) { return std::to_string(c.value); },
                        [](const QtyCell& c) { return core::Quantity::format(c.milli); },
                        [](const PercentCell& c) { return c.bp ? PercentCell::format(*c.bp) : std::string(); },
                        [](const DateCell& c) { return core::DateText::shown(c.date); },
                        [](const TextCell& c) { return c.text; },
                        [](const CodeCell& c) { return c.code; },
                    },
                    value_);
}

std::string Cell::csv() const {
  // An absent percentage is an empty field, not zero. A present one keeps both decimals and has no
  // percent sign: 1225 gives "12.25" here but "12.3%" on screen.
  return std::visit(OfKind{
                        [](const MoneyCell& c) { return rupees(c.paise); },
                        [this](const NumberCell&) { return display(); },
                        [this](const QtyCell&) { return display(); },
                        [](const PercentCell& c) { return c.bp ? percentCsv(*c.bp) : std::string(); },
                        [this](const DateCell&) { return display(); },
                        [](const TextCell& c) { return c.text; },
                        [](const CodeCell& c) { return longDigitCode(c.code) ? "\t" + c.code : c.code; },
                    },
                    value_);
}

bool Cell::numeric() const {
  // Goes by kind alone, so a percentage without a value still counts as numeric and its column
  // stays aligned.
  return std::holds_alternative<MoneyCell>(value_) || std::holds_alternative<NumberCell>(value_) ||
         std::holds_alternative<QtyCell>(value_) || std::holds_alternative<PercentCell>(value_);
}

bool ReportDoc::isEmpty() const {
  if (!summary.empty()) return false;
  for (const ReportSection& section : sections) {
    if (!section.rows.empty()) return false;
  }
  return true;
}

std::string ReportDoc::csvQuote(std::string_view text) {
  // A code cell's own TAB before its digits is no formula: it keeps them text.
  const bool codeTab = !text.empty() && text.front() == '\t' && longDigitCode(text.substr(1));
  if (codeTab) return CsvField::quoted(text);
  return CsvField::plain(text);
}

std::string ReportDoc::toCsv() const {
  // The UTF-8 byte-order mark, by which spreadsheets recognise the encoding of names and signs
  // outside ASCII.
  std::string out = "\xEF\xBB\xBF";
  // Quotes each field before the comma is added, so a comma inside a text cannot split a column.
  // An empty list gives an empty line.
  const auto joined = [](const auto& fields, auto textOf) {
    std::string line;
    bool first = true;
    for (const auto& field : fields) {
      if (!first) line += ',';
      first = false;
      line += csvQuote(textOf(field));
    }
    return line;
  };
  addLine(out, csvQuote(title));
  addLine(out, csvQuote(subtitle));
  // One blank line sets off the whole summary, and none is written without one; each section and
  // each note below brings its own.
  if (!summary.empty()) addLine(out, "");
  for (const SummaryLine& line : summary) addLine(out, csvQuote(line.label) + "," + csvQuote(line.cell.csv()));
  for (const ReportSection& section : sections) {
    addLine(out, "");
    addLine(out, csvQuote(section.title));
    addLine(out, joined(section.headers, [](const std::string& header) { return header; }));
    for (const std::vector<Cell>& row : section.rows) addLine(out, joined(row, [](const Cell& cell) { return cell.csv(); }));
  }
  for (const std::string& note : notes) {
    addLine(out, "");
    addLine(out, csvQuote(note));
  }
  return out;
}

}  // namespace tamvio::domain::reports
