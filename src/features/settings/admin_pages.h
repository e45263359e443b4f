#pragma once
// The pages of the business's people and devices.
#include "app/root/page_context.h"

namespace tamvio::app {
class PageFactory;
}

namespace tamvio::features {

void addAdminPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
