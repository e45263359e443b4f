#include "domain/costing/keyed_order.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace tamvio::domain::costing {

// Many entries are sorted by radix, 11 bits a pass from the lowest, each pass
// stable; the bits every key shares cost no pass. A few are sorted by
// comparison.
void sortByKey(std::vector<KeyedIndex>& entries) {
  if (entries.size() < 256) {
    std::sort(entries.begin(), entries.end(), [](const KeyedIndex& a, const KeyedIndex& b) {
      return a.key != b.key ? a.key < b.key : a.at < b.at;
    });
    return;
  }
  std::uint64_t varying = 0;
  for (const KeyedIndex& entry : entries) varying |= entry.key ^ entries.front().key;
  constexpr int digitBits = 11;
  constexpr std::uint64_t digitMask = (std::uint64_t{1} << digitBits) - 1;
  std::vector<KeyedIndex> sorted(entries.size());
  std::vector<std::uint32_t> starts(digitMask + 1);
  while (varying != 0) {
    const int shift = std::countr_zero(varying);
    varying &= ~(digitMask << shift);
    std::fill(starts.begin(), starts.end(), 0u);
    for (const KeyedIndex& entry : entries) ++starts[(entry.key >> shift) & digitMask];
    std::uint32_t at = 0;
    for (std::uint32_t& start : starts) at += std::exchange(start, at);
    for (const KeyedIndex& entry : entries) sorted[starts[(entry.key >> shift) & digitMask]++] = entry;
    entries.swap(sorted);
  }
}

}  // namespace tamvio::domain::costing
