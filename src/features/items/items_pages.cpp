#include "features/items/items_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/items/categories_screen.h"
#include "features/items/items_list_screen.h"
#include "features/items/units_screen.h"

namespace tamvio::features {

void addItemsPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("ItemsScreen", [&context](const app::PageRequest&) { return new items::ItemsScreen(context); });
  pages.add("CategoriesScreen", [&context](const app::PageRequest&) { return new items::CategoriesScreen(context); });
  pages.add("UnitsScreen", [&context](const app::PageRequest&) { return new items::UnitsScreen(context); });
}

}  // namespace tamvio::features
