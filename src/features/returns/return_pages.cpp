/*
 * Registers the "ReturnScreen" page, which gets the request's "billId", or an empty string when
 * there is none; the context is held by reference and must outlive the registered builder.
 */
#include "features/returns/return_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/returns/return_screen.h"

namespace tamvio::features {

void addReturnPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("ReturnScreen", [&context](const app::PageRequest& request) {
    const auto id = request.args.find("billId");
    return new returns::ReturnScreen(context, id != request.args.end() ? id->second : std::string());
  });
}

}  // namespace tamvio::features
