#include "features/items/items_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/items/product_screen.h"
#include "features/items/units_screen.h"

namespace tamvio::features {

void addItemsPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("ProductScreen", [&context](const app::PageRequest& request) {
    const auto id = request.args.find("id");
    return new items::ProductScreen(context, id != request.args.end() ? id->second : std::string());
  });
  pages.add("UnitsScreen", [&context](const app::PageRequest&) { return new items::UnitsScreen(context); });
}

}  // namespace tamvio::features
