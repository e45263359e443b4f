#pragma once
// The processing order of moves as (key, index) entries, sorted by key with
// equal keys in index order: what sorting (key, index) pairs gives, in a few
// linear passes when there are many.
#include <cstdint>
#include <vector>

namespace tamvio::domain::costing {

struct KeyedIndex {
  std::uint64_t key = 0;
  std::uint32_t at = 0;
};

void sortByKey(std::vector<KeyedIndex>& entries);

}  // namespace tamvio::domain::costing
