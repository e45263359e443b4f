#pragma once
// The settings pages the route table names.
namespace tamvio::app {
class PageFactory;
struct PageContext;
}  // namespace tamvio::app

namespace tamvio::features {

void addSettingsPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
