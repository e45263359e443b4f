#pragma once
// Turns a spreadsheet file the user picked into rows of cell texts: XLSX
// workbooks (the first worksheet) and delimited text (comma, semicolon or
// tab). Rows keep file order and end at their last cell; cells are not
// trimmed; rows whose cells are all blank are dropped. What the rows mean is
// the callers' business.
//
// A crafted workbook cannot exhaust memory: each part is inflated only up to
// a cap, row and column positions (which fill gaps with empty rows and cells)
// are capped at the format's own limits, and the cells held are capped in
// bytes, so a large shared string used by many cells counts once per use;
// past a cap, or when memory runs out, the file is "broken".
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/domain_error.h"

namespace tamvio::data::import {

using SheetRow = std::vector<std::string>;
using SheetRows = std::vector<SheetRow>;

// reason(): "xls" (a workbook of the older format), "broken" (no readable
// container or worksheet), "empty" (no row with a non-blank cell).
class UnreadableSheet : public core::DomainError {
public:
  explicit UnreadableSheet(const std::string& reason) : core::DomainError(reason, "unreadable sheet: " + reason) {}
};

// What a workbook may make the reader hold; past either it is "broken".
struct SheetLimits {
  std::size_t partBytes = 128u << 20;  // inflated size of one workbook part
  std::size_t heldBytes = 256u << 20;  // cells held, gaps and texts included
};

class SheetReader {
public:
  // The format's own limits.
  static constexpr std::size_t maxRows = 1'048'576;
  static constexpr std::size_t maxColumns = 16'384;

  // The file's bytes and its name: the non-blank rows, or UnreadableSheet. A
  // workbook part that is not well-formed XML throws core::FormatError.
  static SheetRows read(std::string_view bytes, std::string_view name);
  // Delimited text, blank rows kept; the delimiter is the most frequent of
  // ",", ";" and tab on the first line (earlier wins a tie).
  static SheetRows csv(std::string_view text);
  // The first worksheet's rows, blank rows kept; UnreadableSheet "broken".
  static SheetRows xlsxSheet(std::string_view bytes, const SheetLimits& limits = {});
  // A cell value as the rows hold it: whole numbers below 10^15 in decimal,
  // other numbers with at most 10 decimals, anything else unchanged.
  static std::string number(std::string_view value);
  // Strict UTF-8 without a leading byte-order mark, else Latin-1 (never fails).
  static std::string text(std::string_view bytes);
};

}  // namespace tamvio::data::import
