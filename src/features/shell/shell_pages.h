#pragma once
// The frame around the signed-in pages and the phone menu page.
#include "app/root/page_context.h"

namespace tamvio::features {

void addShellPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
