/*
 * Registers how to build the payment and money-list pages; the makers keep a reference to the
 * context, so it must outlive them.
 */
#include "features/payments/payments_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/payments/money_screen.h"
#include "features/payments/payment_screen.h"

namespace tamvio::features {

void addPaymentsPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("PaymentScreen", [&context](const app::PageRequest& request) {
    return new money::PaymentScreen(context, request.arg("id").value_or(std::string()));
  });
  // Without a direction in the route the list shows money in.
  pages.add("MoneyScreen", [&context](const app::PageRequest& request) {
    return new money::MoneyScreen(context, request.arg("direction").value_or(std::string("in")));
  });
}

}  // namespace tamvio::features
