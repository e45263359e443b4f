#pragma once
// The pages of the shop's spending and service reminders.
namespace tamvio::app {
class PageFactory;
struct PageContext;
}

namespace tamvio::features {

void addExpensesPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
