#include "features/items/items_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/items/item_form_screen.h"
#include "features/items/units_screen.h"

namespace tamvio::features {

namespace {

std::optional<std::string> itemFormArg(const app::PageRequest& request, const char* name) {
  const auto found = request.args.find(name);
  if (found == request.args.end()) return std::nullopt;
  return found->second;
}

}  // namespace

void addItemsPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("ItemFormScreen", [&context](const app::PageRequest& request) {
    return new items::ItemFormScreen(context, itemFormArg(request, "id"), itemFormArg(request, "barcode"),
                                     itemFormArg(request, "name"));
  });
  pages.add("UnitsScreen", [&context](const app::PageRequest&) { return new items::UnitsScreen(context); });
}

}  // namespace tamvio::features
