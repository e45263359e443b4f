#include "features/pages/pages.h"

#include "app/router/router_view.h"
#include "features/home/home_pages.h"

namespace tamvio::features {

// One line per screen area; each area's own function knows its page names.
void addPages(app::PageFactory& pages, app::PageContext& context) {
  (void)pages;
  (void)context;
  addHomePages(pages, context);
}

}  // namespace tamvio::features
