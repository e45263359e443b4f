#pragma once
// The pages of files in and out: the GSTR-2B check, the period export and the activity log.
#include "app/root/page_context.h"

namespace tamvio::app {
class PageFactory;
}

namespace tamvio::features {

void addFilePages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
