/*
 * Registers builders that make a new expenses or service-due screen for each request; they hold
 * the page context by reference, so it must outlive the factory's use of them.
 */
#include "features/expenses/expenses_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/expenses/expenses_screen.h"
#include "features/expenses/service_due_screen.h"

namespace tamvio::features {

void addExpensesPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("ExpensesScreen", [&context](const app::PageRequest&) { return new expenses::ExpensesScreen(context); });
  pages.add("ServiceDueScreen",
            [&context](const app::PageRequest&) { return new expenses::ServiceDueScreen(context); });
}

}  // namespace tamvio::features
