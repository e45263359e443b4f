/*
 * Registers how a bill page is made from a page request.
 */
#include "features/billview/billview_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/billview/bill_screen.h"

namespace tamvio::features {

void addBillViewPages(app::PageFactory& pages, app::PageContext& context, sharing::BillPdfMakers makers) {
  // The context is held by reference and must outlive the factory; the makers are kept in the
  // lambda for each new page.
  pages.add("BillScreen", [&context, makers = std::move(makers)](const app::PageRequest& request) {
    const auto id = request.args.find("id");
    const auto share = request.args.find("share");
    // A missing id becomes an empty string, and only the exact text "true" turns sharing on.
    return new billview::BillScreen(context, makers, id != request.args.end() ? id->second : std::string(),
                                    share != request.args.end() && share->second == "true");
  });
}

}  // namespace tamvio::features
