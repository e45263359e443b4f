/*
 * Ties page names to factories that build the staff screens from a page request. The lambdas hold
 * the context by reference, so it must outlive the factories.
 */
#include "features/staff/staff_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/staff/staff_form_screen.h"
#include "features/staff/staff_member_screen.h"
#include "features/staff/staff_screen.h"

namespace tamvio::features {

void addStaffPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("StaffScreen", [&context](const app::PageRequest&) { return new staff::StaffScreen(context); });
  pages.add("StaffFormScreen", [&context](const app::PageRequest& request) {
    return new staff::StaffFormScreen(context, request.arg("id"));
  });
  // A request without an id opens this screen with an empty one.
  pages.add("StaffMemberScreen", [&context](const app::PageRequest& request) {
    return new staff::StaffMemberScreen(context, request.arg("id").value_or(std::string()));
  });
}

}  // namespace tamvio::features
