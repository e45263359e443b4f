#include "features/staff/staff_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/staff/staff_form_screen.h"
#include "features/staff/staff_member_screen.h"
#include "features/staff/staff_screen.h"

namespace tamvio::features {

namespace {

std::optional<std::string> staffArg(const app::PageRequest& request, const char* name) {
  const auto found = request.args.find(name);
  if (found == request.args.end()) return std::nullopt;
  return found->second;
}

}  // namespace

void addStaffPages(app::PageFactory& pages, app::PageContext& context) {
  pages.add("StaffScreen", [&context](const app::PageRequest&) { return new staff::StaffScreen(context); });
  pages.add("StaffFormScreen", [&context](const app::PageRequest& request) {
    return new staff::StaffFormScreen(context, staffArg(request, "id"));
  });
  pages.add("StaffMemberScreen", [&context](const app::PageRequest& request) {
    return new staff::StaffMemberScreen(context, staffArg(request, "id").value_or(std::string()));
  });
}

}  // namespace tamvio::features
