#include "features/items/items_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/items/product_screen.h"
#include "features/items/item_form_screen.h"
#include "features/items/categories_screen.h"
#include "features/items/items_list_screen.h"
#include "features/items/units_screen.h"

namespace tamvio::features {

namespace {

std::optional<std::string> routeArg(const app::PageRequest& request, const char* name) {
  const auto found = request.args.find(name);
  if (found == request.args.end()) return std::nullopt;
  return found->second;
}

}  // namespace

void addItemsPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("ProductScreen", [&context](const app::PageRequest& request) {
    return new items::ProductScreen(context, routeArg(request, "id").value_or(std::string()));
  });
  pages.add("ItemFormScreen", [&context](const app::PageRequest& request) {
    return new items::ItemFormScreen(context, routeArg(request, "id"), routeArg(request, "barcode"),
                                     routeArg(request, "name"));
  });
  pages.add("ItemsScreen", [&context](const app::PageRequest&) { return new items::ItemsScreen(context); });
  pages.add("CategoriesScreen", [&context](const app::PageRequest&) { return new items::CategoriesScreen(context); });
  pages.add("UnitsScreen", [&context](const app::PageRequest&) { return new items::UnitsScreen(context); });
}

}  // namespace tamvio::features
