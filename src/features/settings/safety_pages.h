#pragma once
// The pages that keep the books safe, as the route table names them: backup
// and restore, the recycle bin, closing the year and the GST filed months.
namespace tamvio::app {
class PageFactory;
struct PageContext;
}  // namespace tamvio::app

namespace tamvio::features {

void addSafetyPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
