/*
 * Registers how the repeat bills screen is built; the builder holds the context by reference, so
 * the context must outlive it.
 */
#include "features/bill/repeat/repeat_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/bill/repeat/repeat_bills_screen.h"

namespace tamvio::features {

void addRepeatPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("RepeatBillsScreen",
            [&context](const app::PageRequest&) { return new repeat::RepeatBillsScreen(context, nullptr); });
}

}  // namespace tamvio::features
