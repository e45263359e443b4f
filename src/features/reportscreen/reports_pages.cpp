/*
 * Registers two page makers that share one carried period. Each maker holds that period by shared
 * pointer, but the pages receive a plain reference, so the makers must outlive them.
 */
#include "features/reportscreen/reports_pages.h"

#include <memory>

#include "app/router/router_view.h"
#include "features/reportscreen/report_screen.h"
#include "features/reportscreen/reports_screen.h"

namespace tamvio::features {

void addReportsPages(app::PageFactory& pages, app::PageContext& context) {
  // The period carried between embedded reports lives as long as the pages can be made.
  auto shared = std::make_shared<reportscreen::SharedPeriod>();
  pages.add("ReportsScreen", [&context, shared](const app::PageRequest&) {
    return new reportscreen::ReportsScreen(context, *shared);
  });
  pages.add("ReportScreen", [&context, shared](const app::PageRequest& request) {
    reportscreen::ReportScreenInputs inputs;
    inputs.reportKey = request.arg("key").value_or("");
    // Only the exact text "true" counts; a missing argument gives false.
    inputs.lowOnly = request.arg("low") == "true";
    inputs.partyId = request.arg("party");
    const auto from = request.arg("from");
    const auto to = request.arg("to");
    // Both ends are needed: with `from` alone the range stays empty.
    if (from && to) inputs.range = reportscreen::DateRange{*from, *to};
    return new reportscreen::ReportScreen(context, *shared, std::move(inputs));
  });
}

}  // namespace tamvio::features
