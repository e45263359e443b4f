#include "ui/charts/chart_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tamvio::ui::charts {
namespace {

TEST(NiceScale, RoundsTheAxisToAWholeNumberOfFriendlySteps) {
  struct Case {
    std::int64_t max;
    AxisScale expected;
  };
  const Case cases[] = {
      {0, {100000, 25000}},  // nothing to show: ₹0 to ₹1,000
      {-500, {100000, 25000}},
      {1, {100, 100}},  // the step never goes below ₹1
      {350, {400, 100}},
      {400, {400, 100}},
      {401, {600, 200}},
      {123456, {150000, 50000}},
      {1000000, {1000000, 250000}},  // 2.5 times the magnitude
      {1000001, {1500000, 500000}},
      {2500000, {3000000, 1000000}},
      {4000000, {4000000, 1000000}},  // max / 4 is a power of ten: the 1 step
  };
  for (const Case& c : cases) {
    EXPECT_EQ(niceScale(c.max), c.expected) << c.max;
  }
}

TEST(NiceScale, TheLargestAmountsStayInRange) {
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  const AxisScale scale = niceScale(most);
  EXPECT_GT(scale.step, 0);
  EXPECT_EQ(scale.maximum, most);  // the whole-step maximum would not fit: held at the largest amount
}

TEST(ShortRupees, WritesAmountsInThousandsLakhsAndCrores) {
  struct Case {
    std::int64_t paise;
    const char* expected;
  };
  const Case cases[] = {
      {0, "₹0"},
      {49, "₹0"},
      {50, "₹1"},  // halves away from zero
      {50000, "₹500"},
      {99949, "₹999"},
      {99950, "₹1000"},  // the unit is chosen before rounding
      {100000, "₹1K"},
      {150000, "₹1.5K"},
      {996000, "₹10K"},  // 9.96 rounds to 10.0, written without ".0"
      {2500000, "₹25K"},
      {9999999, "₹100K"},
      {10000000, "₹1L"},
      {15000000, "₹1.5L"},
      {999999999, "₹100L"},
      {1500000000, "₹1.5Cr"},
      {250000000000, "₹250Cr"},
      {-1, "₹0"},
      {-49, "₹0"},  // no "-0"
      {-50, "₹-1"},
      {-150, "₹-2"},
      {-150000, "₹-1.5K"},
      {std::numeric_limits<std::int64_t>::min(), "₹-9223372037Cr"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortRupees(c.paise), c.expected) << c.paise;
  }
}

}  // namespace
}  // namespace tamvio::ui::charts
