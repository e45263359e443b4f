#pragma once
// The sheet import page.
#include "app/root/page_context.h"

namespace tamvio::app {
class PageFactory;
}

namespace tamvio::features {

void addImportPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
