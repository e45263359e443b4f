/*
 * Registers the builder for the party page, which passes on the request's id, or an empty one when
 * the request has none.
 */
#include "features/partypage/party_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/partypage/party_screen.h"

namespace tamvio::features {

void addPartyPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("PartyScreen", [&context](const app::PageRequest& request) {
    return new partypage::PartyScreen(context, request.arg("id").value_or(std::string()));
  });
}

}  // namespace tamvio::features
