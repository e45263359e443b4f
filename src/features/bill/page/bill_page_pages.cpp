/*
 * Turns a route request for "BillPage" into a page: the lambda copies the request's arguments into
 * BillPageArgs and returns a new page built from them, without a parent.
 */
#include "features/bill/page/bill_page_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/bill/page/bill_page.h"

namespace tamvio::features {

void addBillPagePages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("BillPage", [&context](const app::PageRequest& request) {
    // A missing argument and an empty one both come back as none.
    const auto given = [&request](const char* name) -> std::optional<std::string> {
      const auto found = request.args.find(name);
      if (found == request.args.end() || found->second.empty()) return std::nullopt;
      return found->second;
    };
    billpage::BillPageArgs args;
    // The route table writes only kinds' codes; a page without one makes a sale.
    if (const auto kind = given("kind")) {
      args.kind = domain::documents::findDocumentKind(*kind).value_or(domain::documents::DocumentKind::sale);
    }
    args.id = given("id");
    args.party = given("party");
    args.from = given("from");
    // Without the argument the draft's own rule stands; "true" means cash, and other text, even
    // "1", means not cash.
    if (const auto cash = given("cash")) args.cash = *cash == "true";
    return new billpage::BillPage(context, std::move(args));
  });
}

}  // namespace tamvio::features
