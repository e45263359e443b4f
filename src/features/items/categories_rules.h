#pragma once
// The categories page's counts, worked out without any widget: a category is
// the exact text in products' category field, so it exists while some live
// product carries it.
#include <string>
#include <vector>

#include "data/repositories/item_list_row.h"

namespace tamvio::l10n {
class ItemsTexts;
}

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

// One row of the page: a category, or the products without one (last).
struct CategoryLine {
  std::string name{};      // "category-" and its place from 0, or "category-none"
  std::string category{};  // the text moved into and renamed; empty for the products without one
  std::string glyph{};
  std::string title{};
  std::string count{};
  bool editable = false;  // its move and rename buttons show

  friend bool operator==(const CategoryLine&, const CategoryLine&) = default;
};

struct CategoriesState {
  std::string title{};
  std::string newCategory{};
  std::string moveTip{};
  std::string renameTip{};
  bool mayEdit = false;  // the new-category button shows
  std::vector<CategoryLine> lines{};
};

CategoriesState categoriesState(const l10n::ItemsTexts& texts,
                                const std::vector<data::repositories::ItemListRow>& products, bool mayEdit);

}  // namespace tamvio::features::items
