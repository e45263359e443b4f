#pragma once
// The firm, godown and transfer screens the route table names.
namespace tamvio::app {
class PageFactory;
struct PageContext;
}  // namespace tamvio::app

namespace tamvio::features {

void addGodownsPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
