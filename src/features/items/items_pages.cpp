/*
 * Registers builders for the item pages by name, so a screen is created only when a page request
 * runs its builder. A builder takes the arguments it needs from the request and hands back a newly
 * allocated screen.
 */
#include "features/items/items_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/items/bulk_update_screen.h"
#include "features/items/product_screen.h"
#include "features/items/item_form_screen.h"
#include "features/items/barcode_screen.h"
#include "features/items/categories_screen.h"
#include "features/items/items_list_screen.h"
#include "features/items/sticker_printing.h"
#include "features/items/units_screen.h"

namespace tamvio::features {

// The builders keep `context` by reference, so it must outlive every later use of them.
void addItemsPages(app::PageFactory& pages, app::PageContext& context) {
  // A request without an id still opens the screen, with an empty string as the id.
  pages.add("ProductScreen", [&context](const app::PageRequest& request) {
    return new items::ProductScreen(context, request.arg("id").value_or(std::string()));
  });
  // The optional arguments go on as they came, with no default filled in.
  pages.add("ItemFormScreen", [&context](const app::PageRequest& request) {
    return new items::ItemFormScreen(context, request.arg("id"), request.arg("barcode"),
                                     request.arg("name"));
  });
  pages.add("ItemsScreen", [&context](const app::PageRequest&) { return new items::ItemsScreen(context); });
  pages.add("CategoriesScreen", [&context](const app::PageRequest&) { return new items::CategoriesScreen(context); });
  pages.add("BulkUpdateScreen",
            [&context](const app::PageRequest&) { return new items::BulkUpdateScreen(context); });
  pages.add("UnitsScreen", [&context](const app::PageRequest&) { return new items::UnitsScreen(context); });
  pages.add("BarcodeGeneratorScreen", [&context](const app::PageRequest&) {
    return new items::BarcodeGeneratorScreen(context, &items::previewStickers);
  });
}

}  // namespace tamvio::features
