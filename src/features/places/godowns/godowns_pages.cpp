/*
 * Registers the factories for the firm, godown and transfer screens under their route names. Each
 * factory ignores the page request and makes a new screen on every call. They hold the page
 * context by reference, so it must outlive the page factory that keeps them.
 */
#include "features/places/godowns/godowns_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/places/firms/firms_screen.h"
#include "features/places/godowns/godowns_screen.h"
#include "features/places/godowns/transfer_form_screen.h"
#include "features/places/godowns/transfers_screen.h"

namespace tamvio::features {

void addGodownsPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("FirmsScreen", [&context](const app::PageRequest&) { return new firms::FirmsScreen(context); });
  pages.add("GodownsScreen", [&context](const app::PageRequest&) { return new godowns::GodownsScreen(context); });
  pages.add("TransfersScreen", [&context](const app::PageRequest&) { return new godowns::TransfersScreen(context); });
  pages.add("TransferFormScreen",
            [&context](const app::PageRequest&) { return new godowns::TransferFormScreen(context); });
}

}  // namespace tamvio::features
