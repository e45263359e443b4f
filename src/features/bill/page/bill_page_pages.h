#pragma once
// The bill page in the page factory.

namespace tamvio::app {
class PageFactory;
struct PageContext;
}  // namespace tamvio::app

namespace tamvio::features {

void addBillPagePages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
