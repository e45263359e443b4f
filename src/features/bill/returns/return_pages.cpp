/*
 * Registers "ReturnScreen" with the route's bill id, or an empty string without one; context is
 * held by reference and must outlive the builder.
 */
#include "features/bill/returns/return_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/bill/returns/return_screen.h"

namespace tamvio::features {

void addReturnPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("ReturnScreen", [&context](const app::PageRequest& request) {
    return new returns::ReturnScreen(context, request.arg("billId").value_or(std::string()));
  });
}

}  // namespace tamvio::features
