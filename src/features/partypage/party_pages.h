#pragma once
// The party page the route table names.
namespace tamvio::app {
class PageFactory;
struct PageContext;
}  // namespace tamvio::app

namespace tamvio::features {

void addPartyPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
