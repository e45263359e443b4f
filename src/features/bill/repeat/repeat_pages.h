#pragma once
// The page of the repeat bills ("/repeat-bills").
namespace tamvio::app {
class PageFactory;
struct PageContext;
}

namespace tamvio::features {

void addRepeatPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
