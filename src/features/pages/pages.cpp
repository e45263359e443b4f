#include "features/pages/pages.h"

#include "app/router/router_view.h"
#include "features/signin/signin_pages.h"
#include "features/shell/shell_pages.h"
#include "features/home/home_pages.h"

namespace tamvio::features {

// One line per screen area; each area's own function knows its page names.
void addPages(app::PageFactory& pages, app::PageContext& context) {
  addSigninPages(pages, context);
  addShellPages(pages, context);
  addHomePages(pages, context);
}

}  // namespace tamvio::features
