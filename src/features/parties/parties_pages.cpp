/*
 * Registers the parties list and the party form with the page factory, and builds the same list
 * for a caller that supplies the parent.
 */
#include "features/parties/parties_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/parties/parties_screen.h"
#include "features/parties/party_form_screen.h"

namespace tamvio::features {

void addPartiesPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("PartiesScreen", [&context](const app::PageRequest&) { return new parties::PartiesScreen(context); });
  pages.add("PartyFormScreen", [&context](const app::PageRequest& request) {
    // An id makes the form edit that party; without one the name fills a new party's form.
    return new parties::PartyFormScreen(context, request.arg("id"), request.arg("name"));
  });
}

QWidget* makePartiesList(app::PageContext& context, QWidget* parent) {
  return new parties::PartiesScreen(context, parent);
}

}  // namespace tamvio::features
