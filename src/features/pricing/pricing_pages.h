#pragma once
// The pages of customers' own prices and price lists.
namespace tamvio::app {
class PageFactory;
struct PageContext;
}  // namespace tamvio::app

namespace tamvio::features {

void addPricingPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
