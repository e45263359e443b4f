#pragma once
// Axis arithmetic of the charts, in whole paise: the rounded axis maximum and
// grid step for the largest value shown, and the short rupee labels of the
// axis and the donut's centre ("₹1.5K", "₹25L", "₹1.5Cr").
#include <cstdint>
#include <string>

namespace tamvio::ui::charts {

struct AxisScale {
  std::int64_t maximum = 0;  // a whole number of steps, at least the largest value
  std::int64_t step = 0;

  friend bool operator==(const AxisScale&, const AxisScale&) = default;
};

// Below 1 paisa (nothing to show): ₹0 to ₹1,000 in steps of ₹250. Otherwise
// the step is the first of 1, 2, 2.5, 5 and 10 times the power of ten at or
// below max / 4 (never below ₹1) that is at least max / 4, and the axis ends
// at the first whole step at or above max. Worked exactly in integers.
AxisScale niceScale(std::int64_t maxPaise);

// "₹" and the rupees rounded half away from zero below ₹1,000; from there
// thousands (K), lakhs (L) or crores (Cr), the unit chosen before rounding,
// with one decimal below 10 of the unit (a ".0" dropped): 99,950 paise is
// "₹1000", 1,50,000 paise "₹1.5K", 99,99,999 paise "₹100K".
std::string shortRupees(std::int64_t paise);

}  // namespace tamvio::ui::charts
