#pragma once
// The bill setup pages the route table names.
namespace tamvio::app {
class PageFactory;
struct PageContext;
}  // namespace tamvio::app

namespace tamvio::features {

void addSetupPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
