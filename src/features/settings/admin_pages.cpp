/*
 * Registers the people page and the devices page; each request builds a new screen with its own
 * set of calls over the account's server client, so the context must outlive both builders.
 */
#include "features/settings/admin_pages.h"

#include "app/router/router_view.h"
#include "data/account/session_notifier.h"
#include "features/settings/admin_server.h"
#include "features/settings/devices_screen.h"
#include "features/settings/users_screen.h"

namespace tamvio::features {

void addAdminPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("UsersScreen", [&context](const app::PageRequest&) {
    return new settings::UsersScreen(context, settings::adminServer(context.account.api()), nullptr);
  });
  pages.add("DevicesScreen", [&context](const app::PageRequest&) {
    return new settings::DevicesScreen(context, settings::adminServer(context.account.api()), nullptr);
  });
}

}  // namespace tamvio::features
