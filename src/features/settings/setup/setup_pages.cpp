/*
 * Registers five settings pages with the page factory, pairing each page name with a lambda that
 * builds a new page every time it runs. The request is ignored, since these pages take nothing but
 * the shared context.
 */
#include "features/settings/setup/setup_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/common/item_settings_screen.h"
#include "features/settings/setup/loyalty_screen.h"
#include "features/settings/setup/print_setup_screen.h"
#include "features/settings/setup/taxes_screen.h"
#include "features/settings/setup/transactions_screen.h"

namespace tamvio::features {

// Each lambda holds the context by reference, so the context must outlive the factory's use of
// them.
void addSetupPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("TaxesScreen", [&context](const app::PageRequest&) { return new setup::TaxesScreen(context); });
  pages.add("LoyaltyScreen", [&context](const app::PageRequest&) { return new setup::LoyaltyScreen(context); });
  pages.add("TransactionsScreen",
            [&context](const app::PageRequest&) { return new setup::TransactionsScreen(context); });
  pages.add("ProductSettingsScreen",
            [&context](const app::PageRequest&) { return new setup::ProductSettingsScreen(context); });
  pages.add("PrintSetupScreen",
            [&context](const app::PageRequest&) { return new setup::PrintSetupScreen(context); });
}

}  // namespace tamvio::features
