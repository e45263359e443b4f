#pragma once
// The categories page's counts, worked out without any widget: a category is
// the exact text in products' category field, so it exists while some live
// product carries it.
#include <string>
#include <vector>

#include "data/repositories/item_list_row.h"

namespace tamvio::features::items {

struct CategoryCount {
  std::string category;
  int products = 0;

  friend bool operator==(const CategoryCount&, const CategoryCount&) = default;
};

struct CategoryCounts {
  // One entry per distinct text (letter case counts), ordered by the text in
  // lower case, then by the text itself.
  std::vector<CategoryCount> categories;
  int withoutCategory = 0;  // products with no category or an empty one
};

CategoryCounts countCategories(const std::vector<data::repositories::ItemListRow>& products);

// The products a move into the category offers: every one whose category
// differs (those without one included), in the products' order.
std::vector<data::repositories::ItemListRow> movableInto(const std::vector<data::repositories::ItemListRow>& products,
                                                         const std::string& category);

}  // namespace tamvio::features::items
