#include "features/items/categories_rules.h"

#include <algorithm>
#include <map>

#include "core/text.h"

namespace tamvio::features::items {

CategoryCounts countCategories(const std::vector<data::repositories::ItemListRow>& products) {
  std::map<std::string, int> byText;
  CategoryCounts counts;
  for (const auto& row : products) {
    if (!row.item.category || row.item.category->empty()) {
      ++counts.withoutCategory;
      continue;
    }
    ++byText[*row.item.category];
  }
  for (const auto& [category, count] : byText) counts.categories.push_back({category, count});
  std::stable_sort(counts.categories.begin(), counts.categories.end(), [](const CategoryCount& a, const CategoryCount& b) {
    return core::lowerCase(a.category) < core::lowerCase(b.category);
  });
  return counts;
}

std::vector<data::repositories::ItemListRow> movableInto(const std::vector<data::repositories::ItemListRow>& products,
                                                         const std::string& category) {
  std::vector<data::repositories::ItemListRow> movable;
  for (const auto& row : products) {
    if (row.item.category != category) movable.push_back(row);
  }
  return movable;
}

}  // namespace tamvio::features::items
