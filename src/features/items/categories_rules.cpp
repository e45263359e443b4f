/*
 * Turns the product rows into the lines the categories page draws. categoriesState takes its
 * counts from countCategories and always ends with the line for products without a category, while
 * movableInto filters the same rows separately. Nothing is kept between calls.
 */
#include "features/items/categories_rules.h"

#include <algorithm>
#include <map>

#include "core/text.h"
#include "l10n/areas/items.h"

namespace tamvio::features::items {

CategoryCounts countCategories(const std::vector<data::repositories::ItemListRow>& products) {
  // The map orders texts by their bytes, which settles ties in the sort below: "Paint", "oil" and
  // "Oil" come out as "Oil", "Paint", "oil", then as "Oil", "oil", "Paint".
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
  // The sort must stay stable, since "Oil" and "oil" compare equal here and keep the map's order.
  std::stable_sort(counts.categories.begin(), counts.categories.end(), [](const CategoryCount& a, const CategoryCount& b) {
    return core::lowerCase(a.category) < core::lowerCase(b.category);
  });
  return counts;
}

std::vector<data::repositories::ItemListRow> movableInto(const std::vector<data::repositories::ItemListRow>& products,
                                                         const std::string& category) {
  std::vector<data::repositories::ItemListRow> movable;
  for (const auto& row : products) {
    // A missing category compares unequal to every string, so those products are offered too.
    if (row.item.category != category) movable.push_back(row);
  }
  return movable;
}

CategoriesState categoriesState(const l10n::ItemsTexts& texts,
                                const std::vector<data::repositories::ItemListRow>& products, bool mayEdit) {
  CategoriesState state{.title = texts.categories(),
                        .newCategory = texts.newCategory(),
                        .moveTip = texts.moveToCategory(),
                        .renameTip = texts.renameCategory(),
                        .mayEdit = mayEdit};
  const CategoryCounts counts = countCategories(products);
  for (const CategoryCount& entry : counts.categories) {
    // The size is read before the line is added, so the first is "category-0".
    state.lines.push_back({.name = "category-" + std::to_string(state.lines.size()),
                           .category = entry.category,
                           .glyph = "folder",
                           .title = entry.category,
                           .count = texts.productsCount(entry.products),
                           .editable = mayEdit});
  }
  // editable stays false even when the user may edit, so this line never offers a move or rename.
  state.lines.push_back({.name = "category-none",
                         .glyph = "folder_off",
                         .title = texts.noCategory(),
                         .count = texts.productsCount(counts.withoutCategory)});
  return state;
}

}  // namespace tamvio::features::items
