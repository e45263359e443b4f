/*
 * Registers the makers of the settings and theme pages, and gives the settings page the callback
 * that opens the printer dialog.
 */
#include "features/settings/settings_pages.h"

#include "app/errors/error_hooks.h"
#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/settings/settings_screen.h"
#include "features/settings/theme_screen.h"
#include "features/settings/setup/printer_settings_tile.h"
#include "ui/busy_run.h"

namespace tamvio::features {

void addSettingsPages(app::PageFactory& pages, app::PageContext& context) {
  // Both makers keep the context by reference, so it must outlive the factory. A request without
  // "q" starts with an empty search.
  pages.add("SettingsScreen", [&context](const app::PageRequest& request) {
    return new settings::SettingsScreen(
        context, request.arg("q").value_or(std::string()), [&context](QWidget* parent) {
          app::detached(setup::showPrintSettingsDialog(parent, context), ui::reportUnhandled);
        });
  });
  pages.add("ThemeScreen", [&context](const app::PageRequest&) { return new settings::ThemeScreen(context); });
}

}  // namespace tamvio::features
