#pragma once
// The reports list and the report page, registered with the router's factory.
#include "app/root/page_context.h"

namespace tamvio::features {

void addReportsPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
