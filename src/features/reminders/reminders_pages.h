#pragma once
// The payment reminders page the route table names.
namespace tamvio::app {
class PageFactory;
struct PageContext;
}  // namespace tamvio::app

namespace tamvio::features {

void addRemindersPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
