#pragma once
// The pages of the home area: the home screen ("/") and the phone's dashboard tab.
namespace tamvio::app {
class PageFactory;
struct PageContext;
}

namespace tamvio::features {

void addHomePages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
