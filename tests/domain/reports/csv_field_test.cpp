// The one rule for a CSV field that a spreadsheet will open: typed texts
// that would run as formulas get an apostrophe, numbers never do, and
// separators are quoted.
#include "domain/reports/csv_field.h"

#include <gtest/gtest.h>

namespace tamvio::domain::reports {
namespace {

TEST(CsvField, PlainFieldsGuardFormulaStartsButNotNumbers) {
  struct Row {
    const char* label;
    std::string text;
    std::string field;
  };
  const Row rows[] = {
      {"plain text", "Soap", "Soap"},
      {"empty", "", ""},
      {"formula", "=SUM(A1:A9)", "'=SUM(A1:A9)"},
      {"plus call", "+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
      {"minus text", "-x", "'-x"},
      {"at sign", "@SUM(1)", "'@SUM(1)"},
      {"leading tab", "\t=1+1", "'\t=1+1"},
      {"leading CR, then quoted", "\r=1+1", "\"'\r=1+1\""},
      {"negative amount", "-12.50", "-12.50"},
      {"signed number", "+91", "+91"},
      {"exponent", "-1e5", "-1e5"},
      {"not a number after the sign", "-12.5.1", "'-12.5.1"},
      {"comma quoted", "a,b", "\"a,b\""},
      {"quote doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"guarded and quoted", "=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
      {"formula sign inside", "a=b", "a=b"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CsvField::plain(row.text), row.field) << row.label;
  }
}

}  // namespace
}  // namespace tamvio::domain::reports
