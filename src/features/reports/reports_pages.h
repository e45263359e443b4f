#pragma once
// The report area's own pages: the GSTR-2B check and the activity log.
#include "app/root/page_context.h"

namespace tamvio::app {
class PageFactory;
}

namespace tamvio::features {

void addReportsPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
