#include "ui/charts/chart_scale.h"

#include <limits>

namespace tamvio::ui::charts {

namespace {

using Wide = __int128;

// n / d rounded half away from zero, for n >= 0 and d > 0.
Wide roundedQuotient(Wide n, Wide d) { return (2 * n + d) / (2 * d); }

std::int64_t saturated(Wide value) {
  constexpr Wide most = std::numeric_limits<std::int64_t>::max();
  return value > most ? std::int64_t(most) : std::int64_t(value);
}

}  // namespace

AxisScale niceScale(std::int64_t maxPaise) {
  if (maxPaise < 1) return {100000, 25000};
  const Wide max = maxPaise;
  // rough = max(max / 4, 100); the magnitude is the largest power of ten at
  // or below it, so 4 × magnitude ≤ max unless the magnitude is the floor 100.
  Wide magnitude = 100;
  while (4 * magnitude * 10 <= max) magnitude *= 10;
  // Candidates in tenths of the magnitude (the magnitude is at least 100, so
  // 2.5 times it is whole); a step is enough when 4 × step ≥ max.
  Wide step = 10 * magnitude;
  for (const int tenths : {10, 20, 25, 50, 100}) {
    const Wide candidate = magnitude * tenths / 10;
    if (4 * candidate >= max) {
      step = candidate;
      break;
    }
  }
  const Wide steps = (max + step - 1) / step;
  return {saturated(step * steps), saturated(step)};
}

std::string shortRupees(std::int64_t paise) {
  const bool negative = paise < 0;
  const Wide magnitude = negative ? -Wide(paise) : Wide(paise);
  Wide unitPaise = 0;
  const char* unit = "";
  if (magnitude >= Wide(1000000000)) {
    unitPaise = 1000000000;  // a crore of rupees
    unit = "Cr";
  } else if (magnitude >= 10000000) {
    unitPaise = 10000000;  // a lakh
    unit = "L";
  } else if (magnitude >= 100000) {
    unitPaise = 100000;  // a thousand
    unit = "K";
  }
  const auto digits = [](Wide value) { return std::to_string(static_cast<unsigned long long>(value)); };
  std::string text;
  if (unitPaise == 0) {
    text = digits(roundedQuotient(magnitude, 100));
  } else if (magnitude >= 10 * unitPaise) {
    text = digits(roundedQuotient(magnitude, unitPaise)) + unit;
  } else {
    const Wide tenths = roundedQuotient(magnitude * 10, unitPaise);
    text = digits(tenths / 10);
    if (tenths % 10 != 0) text += "." + digits(tenths % 10);
    text += unit;
  }
  // Less than half a rupee below zero shows as 0, never as "-0".
  return std::string("₹") + (negative && text != "0" ? "-" : "") + text;
}

}  // namespace tamvio::ui::charts
