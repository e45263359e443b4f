#include "features/reportscreen/reports_pages.h"

#include <memory>

#include "app/router/router_view.h"
#include "features/reportscreen/report_screen.h"
#include "features/reportscreen/reports_screen.h"

namespace tamvio::features {

namespace {

std::optional<std::string> routeArg(const app::PageRequest& request, const char* name) {
  const auto found = request.args.find(name);
  if (found == request.args.end()) return std::nullopt;
  return found->second;
}

}  // namespace

void addReportsPages(app::PageFactory& pages, app::PageContext& context) {
  // The period carried between embedded reports lives as long as the pages can be made.
  auto shared = std::make_shared<reportscreen::SharedPeriod>();
  pages.add("ReportsScreen", [&context, shared](const app::PageRequest&) {
    return new reportscreen::ReportsScreen(context, *shared);
  });
  pages.add("ReportScreen", [&context, shared](const app::PageRequest& request) {
    reportscreen::ReportScreenInputs inputs;
    inputs.reportKey = routeArg(request, "key").value_or("");
    inputs.lowOnly = routeArg(request, "low") == "true";
    inputs.partyId = routeArg(request, "party");
    const auto from = routeArg(request, "from");
    const auto to = routeArg(request, "to");
    if (from && to) inputs.range = reportscreen::DateRange{*from, *to};
    return new reportscreen::ReportScreen(context, *shared, std::move(inputs));
  });
}

}  // namespace tamvio::features
