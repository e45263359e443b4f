#pragma once
// The two measures the screen benches report: milliseconds since a start,
// and the median of a run's times.
#include <algorithm>
#include <chrono>
#include <vector>

namespace tamvio::bench {

inline double millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace tamvio::bench
