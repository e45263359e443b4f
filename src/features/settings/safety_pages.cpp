/*
 * Registers four settings screens with the page factory under their route names, each through a
 * builder that makes a new screen on every call and ignores the request.
 */
#include "features/settings/safety_pages.h"

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/settings/backup_screen.h"
#include "features/settings/close_year_screen.h"
#include "features/settings/gst_filed_screen.h"
#include "features/settings/recycle_bin_screen.h"

namespace tamvio::features {

void addSafetyPages(app::PageFactory& pages, app::PageContext& context) {
  // The context is captured by reference here and below, so it has to outlive the builders.
  pages.add("BackupScreen", [&context](const app::PageRequest&) { return new settings::BackupScreen(context); });
  pages.add("RecycleBinScreen",
            [&context](const app::PageRequest&) { return new settings::RecycleBinScreen(context); });
  pages.add("CloseYearScreen", [&context](const app::PageRequest&) { return new settings::CloseYearScreen(context); });
  pages.add("GstFiledScreen", [&context](const app::PageRequest&) { return new settings::GstFiledScreen(context); });
}

}  // namespace tamvio::features
