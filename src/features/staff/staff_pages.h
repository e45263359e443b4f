#pragma once
// The staff screens the route table names.
namespace tamvio::app {
class PageFactory;
struct PageContext;
}  // namespace tamvio::app

namespace tamvio::features {

void addStaffPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
