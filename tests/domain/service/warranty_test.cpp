/*
 * Checks the last day of a warranty and the display form of its date.
 */
#include "domain/service/warranty.h"

#include <gtest/gtest.h>

#include "core/domain_error.h"

namespace tamvio::domain::service {
namespace {

TEST(Warranty, UntilIsTheDayBeforeTheSameDayMonthsLater) {
  struct Row { const char* sold; int months; const char* until; };
  // The month is added first, then cut to the month's length, and the day is taken off last: 31
  // January plus 1 month becomes 28 February, then 27 February. Zero months end the day before the
  // sale.
  const std::vector<Row> rows{
      {"2025-01-15", 12, "2026-01-14"}, {"2025-01-31", 1, "2025-02-27"}, {"2024-01-31", 1, "2024-02-28"},
      {"2025-03-31", 1, "2025-04-29"},  {"2025-11-30", 3, "2026-02-27"}, {"2025-06-10", 0, "2025-06-09"},
      {"2025-03-01", 1, "2025-03-31"},  {"2024-02-29", 12, "2025-02-27"}, {"2025-12-01", 25, "2027-12-31"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.sold) + " + " + std::to_string(r.months));
    EXPECT_EQ(Warranty::until(r.sold, r.months), r.until);
  }
  EXPECT_THROW(Warranty::until("2025-02-30", 1), core::FormatError);
  EXPECT_THROW(Warranty::until("15/01/2025", 1), core::FormatError);
}

TEST(Warranty, ShowReversesTheDateParts) {
  EXPECT_EQ(Warranty::show("2025-04-01"), "01/04/2025");
  // The parts are just reversed, so an incomplete date is shown rather than refused.
  EXPECT_EQ(Warranty::show("2025-04"), "04/2025");
  EXPECT_EQ(Warranty::show(""), "");
}

}  // namespace
}  // namespace tamvio::domain::service
