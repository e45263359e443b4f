#pragma once
// The payment and money-list screens the route table names.
namespace tamvio::app {
class PageFactory;
struct PageContext;
}  // namespace tamvio::app

namespace tamvio::features {

void addPaymentsPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
