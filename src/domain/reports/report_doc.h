#pragma once
// A report as one value before it is shown or written: a title and subtitle,
// headline figures, tables of typed cells and notes. Every report builder and
// every screen that shares a table makes one, and the writers turn the same
// value into files, so a figure reads the same on screen and in every file.
// Built once and never changed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tamvio::domain::reports {

struct MoneyCell {
  std::int64_t paise = 0;
};
struct NumberCell {
  std::int64_t value = 0;
};
struct QtyCell {
  std::int64_t milli = 0;
};
struct PercentCell {
  std::optional<std::int64_t> bp;  // hundredths of a percent

  // "12.5%", "−12.5%" (U+2212), "0.0%": one decimal, halves away from zero.
  static std::string format(std::int64_t bp);
};
struct DateCell {
  std::string date;  // "yyyy-MM-dd"
};
struct TextCell {
  std::string text;
};
struct CodeCell {
  std::string code;  // serial and IMEI numbers
};

// One value of a table: its kind decides the text on screen and in the CSV
// and whether the column is aligned as a number.
class Cell {
public:
  using Value = std::variant<MoneyCell, NumberCell, QtyCell, PercentCell, DateCell, TextCell, CodeCell>;

  template <typename Kind>
  Cell(Kind kind) : value_(std::move(kind)) {}  // NOLINT: a cell is any of its kinds

  const Value& value() const { return value_; }
  // What the screen and the PDF show.
  std::string display() const;
  // What the CSV file and the workbook hold.
  std::string csv() const;
  bool numeric() const;

private:
  Value value_;
};

enum class Tone { normal, good, bad };

struct SummaryLine {
  std::string label;
  Cell cell;
  bool big = false;
  Tone tone = Tone::normal;
  std::optional<std::string> key{};
};

struct ReportSection {
  std::string title;
  std::vector<std::string> headers;
  std::vector<std::vector<Cell>> rows;  // one cell per header
  std::optional<std::vector<std::string>> billIds{};  // one per row when present
  bool searchable = false;
};

struct ReportDoc {
  std::string title;
  std::string subtitle;
  std::vector<SummaryLine> summary{};
  std::vector<ReportSection> sections{};
  std::vector<std::string> notes{};

  // No summary line and no row in any section; titles and notes do not count.
  bool isEmpty() const;
  // The whole file: a byte-order mark, then every line ended by a line feed.
  std::string toCsv() const;
  // One CSV field: a text a spreadsheet would run as a formula gets an
  // apostrophe in front; a field with a quote, comma, CR or LF is quoted.
  static std::string csvQuote(std::string_view text);
};

// The top of a report's document, read before the whole of it so that the
// first screenful shows early: the whole document's title, subtitle, summary
// and notes, and its first sections with only their first rows. Each of those
// sections is the whole one's, cut after its first rows.
struct ReportFirstPart {
  ReportDoc doc;
  std::vector<std::size_t> sectionRows{};  // per section of `doc`: its number of rows in the whole document
};

}  // namespace tamvio::domain::reports
