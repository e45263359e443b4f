/*
 * Tests months typed on a bill line, such as an expiry, in both directions. parse turns a typed
 * month and year into a full stored date, or into nothing when the text does not fit; show turns a
 * stored date back into the short form with a two-digit year.
 */
#include "domain/billing/line_month.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamvio::domain::billing {
namespace {

TEST(LineMonth, ReadsTypedMonths) {
  struct Row {
    const char* typed;
    bool end;
    std::optional<std::string> date;
  };
  // The flag chooses the last day of the month instead of the first, with leap years respected:
  // February ends on 29 in 2024 but on 28 in 2100. Two-digit years belong to the 2000s, so 99
  // means 2099, and a four-digit year is taken as written. Slash, point and hyphen separate, with
  // spaces allowed around them, but a space alone does not.
  const std::vector<Row> rows{
      {"3/25", false, "2025-03-01"},
      {"03/2025", true, "2025-03-31"},
      {"2.24", true, "2024-02-29"},
      {"2.23", true, "2023-02-28"},
      {"2-2100", true, "2100-02-28"},
      {" 12 - 99 ", false, "2099-12-01"},
      {"4/0999", true, "0999-04-30"},
      {"13/25", false, std::nullopt},
      {"0/25", false, std::nullopt},
      {"3/025", false, std::nullopt},
      {"3-2025x", false, std::nullopt},
      {"3/25\n", false, "2025-03-01"},
      {"3 25", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    EXPECT_EQ(LineMonth::parse(row.typed, row.end), row.date);
  }
}

TEST(LineMonth, ShowsStoredDates) {
  EXPECT_EQ(LineMonth::show("2025-03-31"), "03/25");
  // The day is not needed, but the month must have two digits; anything shorter shows as empty
  // text.
  EXPECT_EQ(LineMonth::show("2025-03"), "03/25");
  EXPECT_EQ(LineMonth::show("2025-3"), "");
  EXPECT_EQ(LineMonth::show(std::nullopt), "");
}

}  // namespace
}  // namespace tamvio::domain::billing
