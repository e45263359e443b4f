/*
 * Registers the payment reminders page by name; its lambda holds the page context by reference, so
 * the context must outlive it.
 */
#include "features/reminders/reminders_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/reminders/payment_reminders_screen.h"

namespace tamvio::features {

void addRemindersPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("PaymentRemindersScreen", [&context](const app::PageRequest&) {
    return new reminders::PaymentRemindersScreen(context);
  });
}

}  // namespace tamvio::features
