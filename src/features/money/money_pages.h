#pragma once
// The pages of the money area: the money accounts and an account's passbook.
namespace tamvio::app {
class PageFactory;
struct PageContext;
}

namespace tamvio::features {

void addMoneyPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
