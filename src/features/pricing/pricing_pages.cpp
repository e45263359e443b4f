/*
 * Registers the three pricing pages by name; each lambda builds a new screen when it is run. They
 * hold the page context by reference, so it must outlive them.
 */
#include "features/pricing/pricing_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/pricing/party_prices_screen.h"
#include "features/pricing/price_list_screen.h"
#include "features/pricing/price_lists_screen.h"

namespace tamvio::features {

void addPricingPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("PartyPricesScreen", [&context](const app::PageRequest& request) {
    return new pricing::PartyPricesScreen(context, request.arg("party"), request.arg("item"));
  });
  pages.add("PriceListsScreen", [&context](const app::PageRequest&) { return new pricing::PriceListsScreen(context); });
  pages.add("PriceListScreen", [&context](const app::PageRequest& request) {
    // A request without an id hands the screen an empty string.
    return new pricing::PriceListScreen(context, request.arg("id").value_or(std::string()));
  });
}

}  // namespace tamvio::features
