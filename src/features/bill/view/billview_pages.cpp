/*
 * Registers the bill page with a function that builds a new screen per request, with an empty id
 * when none is given.
 */
#include "features/bill/view/billview_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/bill/view/bill_screen.h"

namespace tamvio::features {

void addBillViewPages(app::PageFactory& pages, app::PageContext& context, sharing::BillPdfMakers makers) {
  // The context is captured by reference, so it must outlive the factory.
  pages.add("BillScreen", [&context, makers = std::move(makers)](const app::PageRequest& request) {
    return new billview::BillScreen(context, makers, request.arg("id").value_or(std::string()),
                                    request.arg("share") == "true");
  });
}

}  // namespace tamvio::features
