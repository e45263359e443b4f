#pragma once
// The return screen's page, for the route table's "ReturnScreen".
namespace tamvio::app {
class PageFactory;
struct PageContext;
}  // namespace tamvio::app

namespace tamvio::features {

void addReturnPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
