#pragma once
// One field of a CSV file that a spreadsheet will open. Both CSV styles of
// the application (report files and plain-row files) write every field
// through here, so a text typed on any device can never run as a formula
// on the accountant's computer, and quoting follows one rule.
#include <string>
#include <string_view>

namespace tamvio::domain::reports {

struct CsvField {
  // A text that starts with "=", "+", "-", "@", TAB or CR and does not read
  // as a number: a spreadsheet would run it (some skip a leading blank
  // first), so it gets an apostrophe in front.
  static bool runsAsFormula(std::string_view text);
  // An optional sign, digits with an optional fraction (or a fraction
  // alone) and exponent, or Infinity or NaN, with blanks around.
  static bool readsAsNumber(std::string_view text);
  // The text between double quotes, inner quotes doubled, when it holds a
  // quote, comma, CR or LF; else unchanged.
  static std::string quoted(std::string_view text);
  // A plain-row field: the apostrophe where runsAsFormula, then quoted.
  static std::string plain(std::string_view text);
};

}  // namespace tamvio::domain::reports
