#include "features/pages/pages.h"

#include "app/errors/error_hooks.h"
#include "app/root/page_context.h"
#include "app/root/shell_slots.h"
#include "app/router/router_view.h"
#include "features/signin/business_chooser.h"
#include "features/signin/signin_pages.h"
#include "features/shell/shell_pages.h"
#include "features/home/home_pages.h"

namespace tamvio::features {

// One line per screen area; each area's own function knows its page names.
void addPages(app::PageFactory& pages, app::PageContext& context) {
  addSigninPages(pages, context);
  addShellPages(pages, context);
  addHomePages(pages, context);
  if (context.shell != nullptr) {
    context.shell->showSwitchBusiness = [&context](QWidget* parent) {
      // The dialog tells its own refusals; anything else goes to the error hooks like a failed action.
      app::detached(signin::showSwitchBusiness(parent, context), [](std::exception_ptr failure) { std::rethrow_exception(failure); });
    };
  }
}

}  // namespace tamvio::features
