/*
 * Registers the sign-in screens with the page factory under their names. The registered makers
 * share one set of session actions and build a new screen for each request. Screens that move on
 * by themselves also get a function that goes to a path.
 */
#include "features/signin/signin_pages.h"

#include <memory>

#include "app/router/router.h"
#include "app/router/router_view.h"
#include "features/signin/business_chooser.h"
#include "features/signin/login_screen.h"
#include "features/signin/pin_screens.h"
#include "features/signin/sign_in_actions.h"
#include "l10n/areas/signin.h"

namespace tamvio::features {

void addSigninPages(app::PageFactory& pages, app::PageContext& context) {
  // Each maker holds a share, while the screens get a plain reference: the makers must outlive the
  // screens they build.
  std::shared_ptr<signin::SignInActions> actions = signin::notifierActions(context.account);
  // The router is looked up at each call, not at registration. The context is held by reference
  // and has to outlive the makers.
  const signin::Go go = [&context](std::string_view path) { context.router().go(path); };
  pages.add("LoginScreen", [actions, go, &context](const app::PageRequest&) -> QWidget* {
    return new signin::LoginScreen(*actions, context.texts(), go);
  });
  pages.add("PinSetupScreen", [actions, &context](const app::PageRequest&) -> QWidget* {
    return new signin::PinSetupScreen(*actions, context.texts(), context.errorLog);
  });
  pages.add("LockScreen", [actions, go, &context](const app::PageRequest&) -> QWidget* {
    return new signin::LockScreen(*actions, context.texts(), go);
  });
  pages.add("StartScreen", [actions, &context](const app::PageRequest&) -> QWidget* {
    return new signin::StartScreen(*actions, context.texts());
  });
}

}  // namespace tamvio::features
