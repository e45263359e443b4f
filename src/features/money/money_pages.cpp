/*
 * Registers the builders of the two money pages; they hold the context by reference, so it must
 * outlive the factory's use of them.
 */
#include "features/money/money_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/money/money_accounts_screen.h"
#include "features/money/money_entries_screen.h"

namespace tamvio::features {

void addMoneyPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("MoneyAccountsScreen", [&context](const app::PageRequest&) { return new money::MoneyAccountsScreen(context); });
  pages.add("MoneyEntriesScreen", [&context](const app::PageRequest& request) {
    // A request without a kind opens cash; one without an id opens the plain account of that kind.
    return new money::MoneyEntriesScreen(context, request.arg("kind").value_or("cash"), request.arg("id"));
  });
}

}  // namespace tamvio::features
