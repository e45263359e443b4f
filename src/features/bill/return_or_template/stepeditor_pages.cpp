/*
 * Registers "NewBillScreen", which opens the step editor with the route's mode, party and id;
 * context is held by reference and must outlive the page builder.
 */
#include "features/bill/return_or_template/stepeditor_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/bill/return_or_template/new_bill_screen.h"

namespace tamvio::features {

void addStepEditorPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("NewBillScreen", [&context](const app::PageRequest& request) {
    // An empty argument counts as missing, so an empty mode also falls back to "credit_note".
    const auto given = [&request](const char* name) -> std::optional<std::string> {
      const auto found = request.args.find(name);
      if (found == request.args.end() || found->second.empty()) return std::nullopt;
      return found->second;
    };
    return new stepeditor::NewBillScreen(context, given("mode").value_or("credit_note"), given("party"), given("id"));
  });
}

}  // namespace tamvio::features
