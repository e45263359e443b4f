#pragma once
// The sign-in pages: login, PIN set-up, lock screen and business start.
#include "app/root/page_context.h"

namespace tamvio::features {

void addSigninPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
