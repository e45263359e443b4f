/*
 * Registers the makers of three pages under their screen names, each building its page from the
 * request's arguments.
 */
#include "features/files/file_pages.h"

#include "app/router/router_view.h"
#include "data/account/session_notifier.h"
#include "features/files/activity_screen.h"
#include "features/files/export_screen.h"
#include "features/files/gstr2b_screen.h"

namespace tamvio::features {
// The makers keep a reference to the context, so it must outlive the factory. Pages are made
// without a parent, which leaves placing and owning them to the caller.
void addFilePages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("Gstr2bScreen", [&context](const app::PageRequest& request) {
    return new reports::Gstr2bScreen(
        context, data::repositories::DateRange{request.args.at("from"), request.args.at("to")}, nullptr);
  });
  pages.add("ExportScreen", [&context](const app::PageRequest&) { return new files::ExportScreen(context, nullptr); });
  pages.add("ActivityScreen", [&context](const app::PageRequest& request) {
    return new reports::ActivityScreen(context, reports::serverActivity(context.account.api()), request.arg("user"),
                                       request.arg("name"), nullptr);
  });
}

}  // namespace tamvio::features
