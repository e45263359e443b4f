/*
 * Registers the sheet import page, made anew for each request; the stored function keeps the
 * context by reference, so the context must outlive it.
 */
#include "features/import/import_pages.h"

#include "app/router/router_view.h"
#include "features/import/import_screen.h"

namespace tamvio::features {

void addImportPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("ImportScreen", [&context](const app::PageRequest& request) {
    // Any kind but "parties" opens products.
    const auto kind = request.args.at("kind") == "parties" ? domain::import::ImportKind::parties
                                                           : domain::import::ImportKind::products;
    return new import::ImportScreen(context, kind, nullptr);
  });
}

}  // namespace tamvio::features
