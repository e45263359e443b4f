#pragma once
// Writes a minimal XLSX workbook from sheets of typed cells: texts and
// numbers, plain or bold, numbers optionally in the money format
// ("#,##0.00"). Texts are inline (no shared strings); no formulas, dates or
// merged cells; one fixed set of four cell styles.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tamvio::data::exporting {

struct XlsxText {
  std::string text;
  bool bold = false;
};

struct XlsxNumber {
  std::variant<std::int64_t, double> value;
  bool money = false;  // two decimals and thousands separators
  bool bold = false;

  // A money cell of the amount in rupees.
  static XlsxNumber paise(std::int64_t amount, bool bold = false) {
    return XlsxNumber{static_cast<double>(amount) / 100.0, true, bold};
  }
};

using XlsxCell = std::variant<XlsxText, XlsxNumber>;

struct XlsxSheet {
  std::string name;
  // From the first column; an empty optional is an empty position.
  std::vector<std::vector<std::optional<XlsxCell>>> rows;
  // Column index (0 first) to width in the format's character-width unit.
  std::map<int, double> widths;
};

class XlsxWriter {
public:
  // The workbook's bytes (a ZIP container), sheets in tab order. The names
  // must differ once cleaned (at most 31 characters, none of : \ / ? * [ ]).
  // A number that is not finite has no form in the format: its cell stays empty.
  static std::string build(const std::vector<XlsxSheet>& sheets);
  // The name as written: refused characters as spaces, trimmed, cut to 31 characters, "Sheet" when empty.
  static std::string sheetName(const std::string& name);
  // A cell reference: column letters of the 0-based column, then the 1-based row ("AA3").
  static std::string reference(std::size_t column, std::size_t row);
};

}  // namespace tamvio::data::exporting
