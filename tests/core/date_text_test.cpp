/*
 * Checks that date texts convert to calendar dates and back, and that other texts raise
 * FormatError.
 */
#include "core/date_text.h"

#include <gtest/gtest.h>

#include "core/domain_error.h"

namespace tamvio::core {
namespace {

TEST(DateText, ReadsOnlyRealDatesInTheStoredForm) {
  using namespace std::chrono;
  EXPECT_EQ(DateText::parse("2024-02-29"), year(2024) / February / day(29));
  EXPECT_EQ(DateText::of(year(2025) / March / day(4)), "2025-03-04");
  // The date must fill the whole text: missing padding, a trailing time or a leading space is
  // refused.
  for (const char* text : {"2025-02-29", "2025-13-01", "2025-00-10", "2025-1-01", "2025-01-01T00:00", " 2025-01-01",
                           "", "2025/01/01", "2025-01-+1"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(DateText::parse(text), FormatError);
  }
}

}  // namespace
}  // namespace tamvio::core
