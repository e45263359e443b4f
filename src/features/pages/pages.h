#pragma once
// Every screen of the application, registered by page name with the router's factory.
#include "app/root/page_context.h"

namespace tamvio::features {

void addPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
